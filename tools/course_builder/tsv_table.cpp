#include "tsv_table.h"

#include <QFile>

#include "source_error.h"

namespace qv::tools {

TsvTable TsvTable::load(const QString& path, const QStringList& requiredColumns) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw BuildError(path, 0, QStringLiteral("cannot be read"));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split('\n');

    TsvTable table;
    table.path_ = path;
    bool haveHeader = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
        QStringList cells = line.split('\t');
        if (!haveHeader) {
            for (QString& c : cells) c = c.trimmed();
            table.header_ = cells;
            haveHeader = true;
            continue;
        }
        if (cells.size() != table.header_.size())
            throw BuildError(path, i + 1,
                             QStringLiteral("the row has %1 fields; the header has %2")
                                 .arg(cells.size())
                                 .arg(table.header_.size()));
        table.rows_.append({i + 1, cells});
    }
    if (!haveHeader) throw BuildError(path, 0, QStringLiteral("has no header line"));
    for (const QString& column : requiredColumns)
        if (!table.header_.contains(column))
            throw BuildError(path, 1, QStringLiteral("the column \"%1\" is missing").arg(column));
    return table;
}

QString TsvTable::value(const Row& row, const QString& column) const {
    const qsizetype index = header_.indexOf(column);
    if (index < 0 || index >= row.cells.size()) return {};
    return row.cells[index].trimmed();
}

}  // namespace qv::tools
