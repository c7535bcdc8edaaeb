#pragma once

namespace qv {

class ProgramFolder;
class IniFile;
class Dialogs;
class Desktop;
class Clock;
class Random;
class ShellState;
class LearningLog;
class LibraryGuard;
class OwnRecordings;

namespace data {
class Session;
class CipherKeys;
}  // namespace data

namespace lesson {
class LearningRecord;
class ReviewStates;
}  // namespace lesson

namespace userlib {
class LibraryVoicings;
}

namespace media {
class SoundPlay;
class SoundRecorder;
class SoundService;
}  // namespace media

// The services of one run, created in main() (or a test fixture) and handed to every window
// and module frame by reference. Services only: windows are handed to each other where needed.
struct AppServices {
    const ProgramFolder& folder;
    IniFile& settings;
    Dialogs& dialogs;
    Desktop& desktop;
    const Clock& clock;
    Random& random;
    data::Session& session;
    const data::CipherKeys& keys;
    ShellState& shell;
    media::SoundPlay* sound = nullptr;
    media::SoundRecorder* recorder = nullptr;
    media::SoundService* soundService = nullptr;
    // Every answer and item met goes here; none: nothing is recorded.
    lesson::LearningRecord* record = nullptr;
    // The record as the shell reaches it: learning time per day, backup and restore.
    LearningLog* learningLog = nullptr;
    // Every answered word's memory state and today's review; none: no spaced review.
    lesson::ReviewStates* review = nullptr;
    // What writes to the learner's library in the background; a backup or restore holds it.
    LibraryGuard* libraryGuard = nullptr;
    // The own entries' recordings, made on past the library window; none: each library window
    // keeps its own, stopped when the window goes.
    userlib::LibraryVoicings* voicings = nullptr;
    // What those passes wrote, for the lessons open meanwhile; none: a lesson hears an entry's new
    // recordings at its next load.
    OwnRecordings* ownRecordings = nullptr;
};

}  // namespace qv
