#pragma once

#include <memory>

#include "app/own_recordings.h"
#include "library_voicing.h"

namespace qv {
struct AppServices;
namespace lesson {
class WordBookIndex;
}
}  // namespace qv

namespace qv::userlib {

// The own entries' voicing passes of one run, one per library kind, made in main() beside the
// library guard: a pass goes on after the library window is left, so entries imported there are
// voiced while the learner studies elsewhere. Going away stops each pass after the entry being
// recorded and waits; the next run resumes what is left.
class LibraryVoicings {
public:
    explicit LibraryVoicings(AppServices& services);
    ~LibraryVoicings();
    LibraryVoicings(const LibraryVoicings&) = delete;
    LibraryVoicings& operator=(const LibraryVoicings&) = delete;

    // Made on first need, on the user library connection as it is at each start.
    LibraryVoicing& of(const LibraryKind& kind);
    // The shipped word books whose phonetics fill the words left without one, once the word pass
    // is made; it holds them for as long as it runs.
    std::shared_ptr<const lesson::WordBookIndex> wordBooks() const { return books_; }
    // Where every pass tells what it wrote, on the window's thread (main() hands it to the lessons
    // as AppServices::ownRecordings).
    OwnRecordings& recordings() { return recordings_; }

private:
    AppServices& s_;
    // Made before the passes and gone after them: a pass ending tells it what it wrote last.
    OwnRecordings recordings_;
    std::shared_ptr<const lesson::WordBookIndex> books_;
    std::unique_ptr<LibraryVoicing> words_;
    std::unique_ptr<LibraryVoicing> sentences_;
};

}  // namespace qv::userlib
