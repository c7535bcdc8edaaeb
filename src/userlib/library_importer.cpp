#include "library_importer.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "data/database.h"
#include "data/session.h"
#include "user_library_store.h"

namespace qv::userlib {

namespace {
// The worker's own connection; the name only tells it apart in log lines.
const QString kWorkerConnection = QStringLiteral("User_Data_Import");

// Prepares an import's batches in order on a thread of its own, at most two ahead of the writer,
// while the writer inserts and commits the one before: the enciphering is off the writing thread,
// and the code page converters and key schedule that thread builds serve the whole import.
class BatchPreparer {
public:
    // prepare(k, batch) fills batch with the k-th batch and gives its skipped rows.
    BatchPreparer(int batches, std::function<int(int, PreparedBatch*)> prepare)
        : batches_(batches), prepare_(std::move(prepare)), thread_([this] { run(); }) {}
    ~BatchPreparer() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    BatchPreparer(const BatchPreparer&) = delete;
    BatchPreparer& operator=(const BatchPreparer&) = delete;

    // The k-th batch once prepared, with its skipped rows; it stays until release(k).
    PreparedBatch& take(int k, int* skipped) {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[k % 2];
        changed_.wait(lock, [&] { return slot.ready == k || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        *skipped = slot.skipped;
        return slot.batch;
    }
    void release(int k) {
        {
            std::lock_guard lock(mutex_);
            slots_[k % 2].ready = -1;
            slots_[k % 2].taken = false;
        }
        changed_.notify_all();
    }

private:
    struct Slot {
        PreparedBatch batch;
        int ready = -1;  // the batch it holds, prepared
        bool taken = false;
        int skipped = 0;
    };
    void run() {
        for (int k = 0; k < batches_; ++k) {
            Slot& slot = slots_[k % 2];
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !slot.taken || quit_; });
                if (quit_) return;
                slot.taken = true;
            }
            try {
                const int skipped = prepare_(k, &slot.batch);
                std::lock_guard lock(mutex_);
                slot.skipped = skipped;
                slot.ready = k;
            } catch (...) {
                std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
            }
            changed_.notify_all();
            if (failure_) return;
        }
    }

    const int batches_;
    const std::function<int(int, PreparedBatch*)> prepare_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Slot slots_[2];
    bool quit_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts once everything above is made
};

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
    // The sheet rows [start, end) trimmed, checked and enciphered into batch; gives the rows
    // skipped. Touches neither the connection nor the counts, so it runs beside the writing.
    auto prepare = [&sheet, &columns, &store = store_](int start, int end, PreparedBatch* batch) {
        batch->clear();
        int skipped = 0;
        for (int row = start; row < end; ++row) {
            const LibraryEntry entry{0, sheet.cell(row, columns.text).trimmed(),
                                     sheet.cell(row, columns.partOfSpeech).trimmed(),
                                     sheet.cell(row, columns.meaning).trimmed()};
            if (entry.text.isEmpty() || entry.meaning.isEmpty()) {
                ++skipped;
                continue;
            }
            store.prepare(*batch, entry);
        }
        return skipped;
    };
    const int batches = sheet.rowCount > first ? (sheet.rowCount - first + kBatchRows - 1) / kBatchRows : 0;
    auto batchStart = [&](int k) { return first + k * kBatchRows; };
    auto batchEnd = [&](int k) { return std::min(sheet.rowCount, batchStart(k) + kBatchRows); };
    BatchPreparer preparer(
        batches, [&](int k, PreparedBatch* batch) { return prepare(batchStart(k), batchEnd(k), batch); });
    // The batches commit without a disk sync each; every committed batch still survives a crash.
    const std::unique_ptr<BulkWrites> bulk = store_.bulkWrites();
    for (int k = 0; k < batches; ++k) {
        if (stop && stop()) break;
        int skipped = 0;
        PreparedBatch& batch = preparer.take(k, &skipped);
        const int entries = batch.entries();
        if (target.groupSize > 0) {
            for (int left = entries; left > 0;) {
                if (room == 0) nextGroup();
                const int take = std::min(room, left);
                batch.groups.push_back({group, take});
                room -= take;
                left -= take;
            }
        } else {
            batch.groups.push_back({group, entries});
        }
        store_.appendBatch(target.unit, batch);
        preparer.release(k);
        counts.imported += entries;
        counts.skipped += skipped;
        if (progress)
            for (int row = batchStart(k); row < batchEnd(k); ++row) progress(row + 1);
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
