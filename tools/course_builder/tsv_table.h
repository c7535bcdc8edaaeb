#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::tools {

// One UTF-8, tab-separated source table with a header line. Blank lines and lines starting with
// '#' are skipped; every row remembers its line number for messages.
class TsvTable {
public:
    struct Row {
        int line = 0;
        QStringList cells;
    };

    // Throws BuildError when the file cannot be read or lacks one of the required columns.
    static TsvTable load(const QString& path, const QStringList& requiredColumns);

    const QString& path() const { return path_; }
    const QList<Row>& rows() const { return rows_; }
    bool hasColumn(const QString& name) const { return header_.contains(name); }
    // The trimmed cell of a column; empty when the column is absent or the row is short.
    QString value(const Row& row, const QString& column) const;

private:
    QString path_;
    QStringList header_;
    QList<Row> rows_;
};

}  // namespace qv::tools
