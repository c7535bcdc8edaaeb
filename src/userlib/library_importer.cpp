#include "library_importer.h"

#include "data/database.h"
#include "data/sqlite_statement.h"
#include "data/transaction.h"
#include "data/write_ahead.h"
#include "user_library_store.h"

namespace qv::userlib {

QString LibraryImporter::GroupName(const QString& unit, int index, int groupSize) {
    return unit + QStringLiteral("第%1组").arg(index / std::max(groupSize, 1) + 1);
}

int LibraryImporter::run(const SheetData& sheet, bool dropFirst, const ImportColumns& columns,
                         const ImportTarget& target, const std::function<void(int)>& progress) {
    const LibraryKind& kind = store_.kind();
    const bool withPart = !kind.partField.isEmpty();
    const QString insertItem =
        QStringLiteral("insert into %1 (%2, %3, Book, Unit, Lesson%4) values (?, ?, ?, ?, ?%5)")
            .arg(kind.itemTable, kind.foreignField, kind.chineseField,
                 withPart ? QStringLiteral(", ") + kind.partField : QString(),
                 withPart ? QStringLiteral(", ?") : QString());
    const QString insertGroup =
        QStringLiteral("insert into %1 (Book, Unit, Lesson) values (?, ?, ?)").arg(kind.lessonTable);

    data::Database& db = store_.database();
    const int first = dropFirst ? 1 : 0;
    int written = 0;
    QString group = target.group;
    // The batches commit without a disk sync each; every committed batch still survives a crash.
    const data::WriteAheadScope writeAhead(db);
    for (int start = first; start < sheet.rowCount; start += kBatchRows) {
        data::Transaction tx(db);
        data::SqliteStatement item(db.handle(), insertItem);
        for (int row = start; row < std::min(sheet.rowCount, start + kBatchRows); ++row) {
            const int index = row - first;
            if (target.groupSize > 0 && index % target.groupSize == 0) {
                group = GroupName(target.unit, index, target.groupSize);
                if (!store_.groupExists(group)) {
                    data::SqliteStatement g(db.handle(), insertGroup);
                    g.bind(1, kind.book);
                    g.bind(2, target.unit);
                    g.bind(3, group);
                    g.step();
                }
            }
            item.reset();
            item.bind(1, store_.encipherText(sheet.cell(row, columns.text)));
            item.bind(2, store_.encipherMeaning(sheet.cell(row, columns.meaning)));
            item.bind(3, kind.book);
            item.bind(4, target.unit);
            item.bind(5, group);
            if (withPart) item.bind(6, sheet.cell(row, columns.partOfSpeech));
            item.step();
            ++written;
            if (progress) progress(row + 1);
        }
        tx.commit();
    }
    return written;
}

}  // namespace qv::userlib
