#include "sheet_model.h"

namespace qv::userlib {

void SheetModel::setSheet(const SheetData* sheet) {
    beginResetModel();
    sheet_ = sheet;
    endResetModel();
}

int SheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !sheet_ ? 0 : sheet_->rowCount;
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !sheet_ ? 0 : sheet_->columnCount;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!sheet_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const QString text = sheet_->cell(index.row(), index.column());
    if (role == Qt::ToolTipRole) return text.size() > kShownChars ? QVariant(text.left(2000)) : QVariant();
    return text.left(kShownChars);
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    return orientation == Qt::Horizontal ? QVariant(ColumnName(section)) : QVariant(section + 1);
}

}  // namespace qv::userlib
