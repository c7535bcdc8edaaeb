/*
 * Presents a dataset to Qt item views without copying its rows: counts, cells and headers are read
 * from the dataset on demand. The dataset's notifications lead to a full model reset, and a cell
 * edit goes back through the dataset's own edit and post cycle. The dataset is held by a guarded
 * pointer, so after its destruction the model reads as empty.
 */
#include "dataset_model.h"

#include "db_error.h"

namespace qv::data {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
    connect(dataset, &Dataset::afterOpen, this, &DatasetModel::reload);
    connect(dataset, &Dataset::afterClose, this, &DatasetModel::reload);
    connect(dataset, &Dataset::dataChanged, this, &DatasetModel::reload);
}

void DatasetModel::reload() {
    beginResetModel();
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() || !dataset_ || !dataset_->active() ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !dataset_ || !dataset_->active() ? 0 : dataset_->fieldCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!dataset_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const QVariant v = dataset_->valueAt(index.row(), index.column());
    // Only the displayed text is replaced; the edit role still gets the raw bytes.
    if (v.typeId() == QMetaType::QByteArray)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("(BLOB)")) : v;
    return v;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !dataset_) return {};
    if (orientation == Qt::Horizontal) return dataset_->fieldNames().value(section);
    // Vertical headers count from 1 as recNo() does, so row 0 shows 1.
    return section + 1;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (dataset_ && index.isValid() && dataset_->canModify() && !dataset_->field(index.column()).isBlob())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!dataset_ || !index.isValid() || role != Qt::EditRole || !dataset_->canModify()) return false;
    try {
        // Model rows count from 0 and records from 1, so row 4 becomes record 5. Moving posts an
        // edit pending on another record, so a DbError from that post also ends in the catch
        // below.
        dataset_->setRecNo(index.row() + 1);
        dataset_->edit();
        dataset_->field(index.column()).setValue(value);
        dataset_->post();
    } catch (const DbError& e) {
        dataset_->cancel();
        qWarning("Editing a grid cell failed: %s", qPrintable(e.detail()));
        return false;
    }
    emit QAbstractTableModel::dataChanged(index, index);
    return true;
}

}  // namespace qv::data
