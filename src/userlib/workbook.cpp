#include "workbook.h"

#include <algorithm>

namespace qv::userlib {

SheetRow::SheetRow(const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isEmpty()) cells_.push_back({c, cells[c]});
}

QString SheetRow::cell(int column) const {
    const auto at = std::lower_bound(cells_.begin(), cells_.end(), column,
                                     [](const Cell& cell, int c) { return cell.column < c; });
    return at != cells_.end() && at->column == column ? at->text : QString();
}

void SheetRow::set(int column, const QString& text) {
    if (!cells_.empty() && cells_.back().column >= column) ordered_ = false;
    cells_.push_back({column, text});
}

void SheetRow::finish() {
    if (ordered_) return;
    // Stable, so of a column written twice the later text comes last and is the one kept.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return a.column < b.column; });
    std::vector<Cell> kept;
    kept.reserve(cells_.size());
    for (Cell& cell : cells_) {
        if (!kept.empty() && kept.back().column == cell.column)
            kept.back() = std::move(cell);
        else
            kept.push_back(std::move(cell));
    }
    cells_ = std::move(kept);
    ordered_ = true;
}

void SheetData::set(int row, int column, const QString& text) {
    if (int(rows.size()) <= row) rows.resize(size_t(row) + 1);
    rows[size_t(row)].set(column, text);
    columnCount = std::max(columnCount, column + 1);
}

void SheetData::finish() {
    for (SheetRow& row : rows) row.finish();
    rowCount = int(rows.size());
}

}  // namespace qv::userlib
