#pragma once

#include <QAbstractTableModel>

#include "workbook.h"

namespace qv::userlib {

// The import preview over a sheet already read: columns titled "A1", "A2"..., each cell shown up
// to 300 characters (the preview column's width in text), with no copy of the rows.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kShownChars = 300;

    using QAbstractTableModel::QAbstractTableModel;
    void setSheet(const SheetData* sheet);
    static QString ColumnName(int column) { return QStringLiteral("A%1").arg(column + 1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SheetData* sheet_ = nullptr;
};

}  // namespace qv::userlib
