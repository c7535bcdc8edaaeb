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
    const QVariant v = QSortFilterProxyModel::data(index, role);
    if (role == Qt::DisplayRole && index.isValid() &&
        columns_.value(shownIndex(sourceName(mapToSource(index).column()))).phonetic) {
        if (!phoneticText_) return phoneticToIpa(v.toString());
        const QModelIndex source = mapToSource(index);
        QString word;
        for (int c = 0; sourceModel() && c < sourceModel()->columnCount(); ++c)
            if (sourceName(c).compare(QLatin1String("DanCi"), Qt::CaseInsensitive) == 0)
                word = sourceModel()->index(source.row(), c).data().toString();
        return phoneticText_(word, v.toString());
    }
    return v;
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
