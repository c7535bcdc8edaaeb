#include "library_voicings.h"

#include "app/app_services.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/session.h"
#include "lesson/word_book_index.h"

namespace qv::userlib {

LibraryVoicings::LibraryVoicings(AppServices& services) : s_(services) {}

LibraryVoicings::~LibraryVoicings() {
    // Each pass's own destructor stops it after the current entry and waits for its worker.
    words_.reset();
    sentences_.reset();
}

LibraryVoicing& LibraryVoicings::of(const LibraryKind& kind) {
    std::unique_ptr<LibraryVoicing>& voicing = kind.words ? words_ : sentences_;
    if (!voicing) {
        voicing = std::make_unique<LibraryVoicing>(
            [this] {
                const data::Database& db = s_.session.database(QString::fromLatin1(data::kUserData));
                return LibraryFile{db.fileName(), db.password()};
            },
            kind, kind.fieldKey(s_.keys));
        voicing->setGuard(s_.libraryGuard);
        QObject::connect(voicing.get(), &LibraryVoicing::recordingsMade, &recordings_, &OwnRecordings::made);
        if (kind.words) {
            // The connections are pointed at their files after start-up, so the books are found now.
            books_ = std::make_shared<const lesson::WordBookIndex>(lesson::WordBookSourcesOf(s_));
            voicing->setBookPhonetic([books = books_](const QString& word) { return books->phonetic(word); });
        }
    }
    return *voicing;
}

}  // namespace qv::userlib
