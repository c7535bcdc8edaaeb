#include "library_importer.h"

#include "data/database.h"
#include "data/session.h"
#include "user_library_store.h"

namespace qv::userlib {

namespace {
// The worker's own connection; the name only tells it apart in log lines.
const QString kWorkerConnection = QStringLiteral("User_Data_Import");
}  // namespace

QString ImportSummary(const LibraryKind& kind, const ImportCounts& counts, bool stopped) {
    const QString noun = kind.itemNoun;
    QString text = stopped ? QStringLiteral("导入已停止。") : noun + QStringLiteral("批量已导入完成!");
    text += QStringLiteral("\n\n") + (stopped ? QStringLiteral("已导入 ") : QStringLiteral("导入 ")) +
            QString::number(counts.imported) + QStringLiteral(" 个") + noun;
    if (counts.skipped > 0)
        text += QStringLiteral("，跳过 %1 行（没有%2或没有%3）")
                    .arg(counts.skipped)
                    .arg(noun, kind.words ? QStringLiteral("词意") : QStringLiteral("句意"));
    return text + QStringLiteral("。");
}

QString LibraryImporter::GroupName(const QString& unit, int number) {
    return unit + QStringLiteral("第%1组").arg(number);
}

ImportCounts LibraryImporter::run(const SheetData& sheet, bool dropFirst, const ImportColumns& columns,
                                  const ImportTarget& target, const std::function<void(int)>& progress,
                                  const std::function<bool()>& stop) {
    const int first = dropFirst ? 1 : 0;
    ImportCounts counts;
    QString group = target.group;
    int number = 0;  // the unit import's current group number
    int room = 0;    // entries the current group still takes
    auto nextGroup = [&] {
        // A group that already holds entries (from an earlier import or by hand) takes only the
        // rest of its size; a full one is passed over.
        do {
            group = GroupName(target.unit, ++number);
            room = target.groupSize - store_.entryCount(group);
        } while (room <= 0);
    };
    // The batches commit without a disk sync each; every committed batch still survives a crash.
    const std::unique_ptr<BulkWrites> bulk = store_.bulkWrites();
    QList<FiledEntry> batch;
    batch.reserve(kBatchRows);
    for (int start = first; start < sheet.rowCount; start += kBatchRows) {
        if (stop && stop()) break;
        batch.clear();
        const int end = std::min(sheet.rowCount, start + kBatchRows);
        for (int row = start; row < end; ++row) {
            LibraryEntry entry{0, sheet.cell(row, columns.text).trimmed(),
                               sheet.cell(row, columns.partOfSpeech).trimmed(),
                               sheet.cell(row, columns.meaning).trimmed()};
            if (entry.text.isEmpty() || entry.meaning.isEmpty()) {
                ++counts.skipped;
                continue;
            }
            if (target.groupSize > 0) {
                if (room == 0) nextGroup();
                --room;
            }
            batch.append({group, std::move(entry)});
        }
        store_.appendBatch(target.unit, batch);
        counts.imported += int(batch.size());
        if (progress)
            for (int row = start; row < end; ++row) progress(row + 1);
    }
    return counts;
}

ImportCounts LibraryImporter::RunOnFile(const LibraryFile& file, const LibraryKind& kind,
                                        const QByteArray& fieldKey, const SheetData& sheet, bool dropFirst,
                                        const ImportColumns& columns, const ImportTarget& target,
                                        const std::function<void(int)>& progress,
                                        const std::function<bool()>& stop) {
    data::Session session;
    data::Database& db = session.database(kWorkerConnection);
    db.setFileName(file.path);
    db.setPassword(file.password);
    UserLibraryStore store(session, kind, fieldKey, kWorkerConnection);
    return LibraryImporter(store).run(sheet, dropFirst, columns, target, progress, stop);
}

}  // namespace qv::userlib
