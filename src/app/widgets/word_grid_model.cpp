#include "word_grid_model.h"

#include "platform/phonetic.h"

namespace qv {

int WordGridModel::shownIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (name.compare(columns_[i].field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString WordGridModel::sourceName(int sourceColumn) const {
    return sourceModel() ? sourceModel()->headerData(sourceColumn, Qt::Horizontal).toString() : QString();
}

bool WordGridModel::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const {
    return shownIndex(sourceName(sourceColumn)) >= 0;
}

// Columns never get sorted; the proxy keeps the work table's order, which is the learning order.
bool WordGridModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return left.row() < right.row();
}

QVariant WordGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::FontRole && index.isValid() && index.column() < fonts_.size())
        return fonts_[index.column()];
    const bool phonetic =
        index.isValid() && columns_.value(shownIndex(sourceName(mapToSource(index).column()))).phonetic;
    // A phonetic too long for its column shows whole in its tooltip.
    if (phonetic && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) return phoneticAt(index);
    return QSortFilterProxyModel::data(index, role);
}

QString WordGridModel::phoneticAt(const QModelIndex& index) const {
    const QString stored = QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
    if (!phoneticText_) return phoneticToIpa(stored);
    const int row = mapToSource(index).row();
    for (int c = 0; c < sourceModel()->columnCount(); ++c)
        if (sourceName(c).compare(QLatin1String("DanCi"), Qt::CaseInsensitive) == 0)
            return phoneticText_(sourceModel()->index(row, c).data().toString(), stored);
    return phoneticText_(QString(), stored);
}

QVariant WordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QVariant v = QSortFilterProxyModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const int shown = shownIndex(v.toString());
        if (shown >= 0) return columns_[shown].title;
    }
    return v;
}

Qt::ItemFlags WordGridModel::flags(const QModelIndex& index) const {
    return QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
}

}  // namespace qv
