/*
 * Turns sheet rows into library entries, batch by batch. RunOnFile builds a session, connection
 * and store for the calling thread and passes them to run, which picks each row's group, collects
 * up to kBatchRows entries and hands them to the store before reporting them as done.
 */
#include "library_importer.h"

#include "data/database.h"
#include "data/session.h"
#include "data/write_ahead.h"
#include "user_library_store.h"

namespace qv::userlib {

namespace {
// The worker's own connection; the name only tells it apart in log lines.
const QString kWorkerConnection = QStringLiteral("User_Data_Import");
}  // namespace

// With 15 rows per group, indexes 0 to 14 give group 1 and index 15 gives 15 / 15 + 1 = 2. The
// lower limit of 1 prevents a division by zero.
QString LibraryImporter::GroupName(const QString& unit, int index, int groupSize) {
    return unit + QStringLiteral("第%1组").arg(index / std::max(groupSize, 1) + 1);
}

int LibraryImporter::run(const SheetData& sheet, bool dropFirst, const ImportColumns& columns,
                         const ImportTarget& target, const std::function<void(int)>& progress,
                         const std::function<bool()>& stop) {
    const int first = dropFirst ? 1 : 0;
    int written = 0;
    QString group = target.group;
    // The batches commit without a disk sync each; every committed batch still survives a crash.
    const std::unique_ptr<data::WriteAheadScope> writeAhead = store_.bulkWrites();
    QList<FiledEntry> batch;
    batch.reserve(kBatchRows);
    for (int start = first; start < sheet.rowCount; start += kBatchRows) {
        if (stop && stop()) break;
        batch.clear();
        const int end = std::min(sheet.rowCount, start + kBatchRows);
        for (int row = start; row < end; ++row) {
            const int index = row - first;
            // Positions count from the first imported row, so a dropped heading doesn't shift the
            // groups. group outlives the batch: with 300 rows per group, the batch starting at 500
            // continues group 2 until index 600.
            if (target.groupSize > 0 && index % target.groupSize == 0)
                group = GroupName(target.unit, index, target.groupSize);
            batch.append({group,
                          {0, sheet.cell(row, columns.text), sheet.cell(row, columns.partOfSpeech),
                           sheet.cell(row, columns.meaning)}});
        }
        store_.appendBatch(target.unit, batch);
        written += int(batch.size());
        if (progress)
            for (int row = start; row < end; ++row) progress(row + 1);
    }
    return written;
}

int LibraryImporter::RunOnFile(const LibraryFile& file, const LibraryKind& kind, const QByteArray& fieldKey,
                               const SheetData& sheet, bool dropFirst, const ImportColumns& columns,
                               const ImportTarget& target, const std::function<void(int)>& progress,
                               const std::function<bool()>& stop) {
    data::Session session;
    data::Database& db = session.database(kWorkerConnection);
    db.setFileName(file.path);
    db.setPassword(file.password);
    // Declared after the session it refers to, so it is destroyed first.
    UserLibraryStore store(session, kind, fieldKey, kWorkerConnection);
    return LibraryImporter(store).run(sheet, dropFirst, columns, target, progress, stop);
}

}  // namespace qv::userlib
