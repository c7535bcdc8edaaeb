#pragma once

namespace qv {

class ProgramFolder;
class IniFile;
class Dialogs;
class Desktop;
class Clock;
class Random;
class ShellState;
class CourseMenus;
class TMainForm;
class TFullScreenForm;

namespace data {
class Session;
class CipherKeys;
}  // namespace data

namespace media {
class SoundPlay;
class SoundRecorder;
class SoundService;
}  // namespace media

// The services of one run, created in main() (or a test fixture) and handed to every window
// and module frame by reference.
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
    // Set by the main window when it is created.
    TMainForm* mainForm = nullptr;
    CourseMenus* courseMenus = nullptr;
    // The full-screen window, created in main() after the main window.
    TFullScreenForm* fullScreen = nullptr;
};

}  // namespace qv
