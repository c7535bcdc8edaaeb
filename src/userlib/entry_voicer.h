#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "app/own_recordings.h"
#include "library_importer.h"
#include "library_kind.h"

namespace qv::media {
class ClipRecipe;
}
namespace qv::data {
class Session;
}

namespace qv::userlib {

// What one pass over a library did.
struct VoicingCounts {
    int made = 0;        // entries that got their missing recordings
    int unreadable = 0;  // entries marked as without a recording this pass (a text with nothing to say)
    int pending = 0;     // entries still without recordings (the pass was stopped)
    bool operator==(const VoicingCounts&) const = default;
};

// Gives the learner's own entries their English and Chinese recordings, made by the recipe of the
// course data. An entry needs one while its field is empty; the recording is written only when the
// entry's text is still the one it was made from, so an edit meanwhile is never overwritten with
// the old text's sound. A text that gives no sound (emoji, only punctuation) is noted in
// TB_NoSound with the text it was tried for and not tried again until the text changes. The work
// goes in batches, each one transaction: a pass stopped or cut off keeps what it wrote, and the
// next pass goes on with the rest.
class EntryVoicer {
public:
    static constexpr int kBatchEntries = 16;
    static const QString kMarkTable;
    // The phonetic the shipped word books give a word (empty when they do not have it); may be
    // asked on any thread.
    using BookPhonetic = std::function<QString(const QString& word)>;

    // `recipe` may be null for counting alone; run() needs one.
    EntryVoicer(data::Session& session, const QString& connection, const LibraryKind& kind,
                const QByteArray& fieldKey, const media::ClipRecipe* recipe);

    // A word left without a phonetic gets the books' one when they have the word, else the voice's.
    void setBookPhonetic(BookPhonetic lookUp) { bookPhonetic_ = std::move(lookUp); }
    // What each batch wrote, told on the pass's thread after its transaction.
    using Written = std::function<void(const QList<OwnRecording>&)>;
    void setWritten(Written told) { written_ = std::move(told); }

    // Entries without a recording that a pass would try.
    int pendingCount() const;
    // progress gets (done, total) after each batch; stop is asked before each entry. Throws
    // data::DbError; the batches written before stay.
    VoicingCounts run(const std::function<void(int, int)>& progress = {},
                      const std::function<bool()>& stop = {});

    // The same pass on a connection of its own to the file, with a synthesiser made on the calling
    // thread (the voices load there, never on the window's thread, and only when an entry needs one).
    static VoicingCounts RunOnFile(const LibraryFile& file, const LibraryKind& kind,
                                   const QByteArray& fieldKey,
                                   const std::function<void(int, int)>& progress = {},
                                   const std::function<bool()>& stop = {},
                                   const BookPhonetic& bookPhonetic = {}, const Written& written = {});

private:
    struct Pending;
    QList<Pending> pending() const;
    void ensureMarkTable() const;
    bool hasAccentTable() const;

    data::Session& session_;
    QString connection_;
    LibraryKind kind_;
    QByteArray key_;
    const media::ClipRecipe* recipe_;
    BookPhonetic bookPhonetic_;
    Written written_;
};

}  // namespace qv::userlib
