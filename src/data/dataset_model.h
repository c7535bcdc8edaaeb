#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "dataset.h"

namespace qv::data {

// A table model over a dataset's rows for grids: one column per field, field names as headers,
// BLOB cells shown as "(BLOB)". Edits go through the dataset (edit, set, post), so they are
// written to the database; read-only datasets give read-only cells. Follows the dataset's
// open, close and change notifications.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void reload();

    QPointer<Dataset> dataset_;
};

}  // namespace qv::data
