#pragma once

#include <QString>
#include <functional>
#include <span>

class QWidget;

namespace qv {

class ModuleFrame;
struct AppServices;

// Which module is active. The numbers are those the settings and the shell have always used.
enum class ModuleCode : int {
    None = 0,
    PronunciationBook = 1,
    Letters = 2,
    PhoneticSymbols = 3,
    WordFirst = 4,
    WordReview = 5,
    MiniWord = 6,
    SentenceReading = 7,
    VoiceRepeat = 8,
    VoiceOut = 9,
    ReadTranslation = 10,
    Grammar = 11,
    PicturePuzzle = 12,
    WordMatching = 13,
    UserWords = 14,
    UserSentences = 15,
    LearningRecord = 16,
};

// The course menus a module needs when it opens.
enum ModuleMenus : unsigned { NoMenus = 0, WordMenus = 1, SentenceMenus = 2, UserWordMenus = 4 };

using FrameFactory = ModuleFrame* (*)(AppServices& services, QWidget* parent);

// What the program knows of a module: its code, frame name, navigation caption, where its button
// sits on the navigation bar, the menus it needs, how it is placed, how its frame is made, and
// whether it sounds.
struct ModuleInfo {
    ModuleCode code;
    const char* frameName;  // "" for the mini window, which is not a frame
    const char* caption;
    int navGroup;           // -1: no navigation button
    const char* navButton;  // object name of the button within its group
    unsigned menus;
    bool fixedSize;  // placed at its design size when the work area is large enough
    FrameFactory create;
    // It plays or records: the sound devices start opening as it opens.
    bool sounds = false;
};

// The table of every module, in module-code order. The frames live in libraries above the shell,
// so the table is defined beside them and handed to the shell by reference.
class ModuleTable {
public:
    explicit ModuleTable(std::span<const ModuleInfo> modules) : modules_(modules) {}

    const ModuleInfo* find(ModuleCode code) const;
    const ModuleInfo* findByButton(int group, const QString& button) const;
    std::span<const ModuleInfo> all() const { return modules_; }

    // The frame of a module; nullptr for the mini window and codes without a frame.
    ModuleFrame* create(ModuleCode code, AppServices& services, QWidget* parent) const;

private:
    std::span<const ModuleInfo> modules_;
};

}  // namespace qv
