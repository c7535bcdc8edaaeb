#pragma once

#include "app/accent.h"
#include "app/shell_state.h"
#include "platform/setting.h"

namespace qv {

// Section `SystemSet`: the program-wide options, each with its one default.
class SystemSettings {
    IniFile& ini_;  // first: the keys below are built from it

public:
    explicit SystemSettings(IniFile& ini) : ini_(ini) {}

    Setting<int> tempo{ini_, section(), QStringLiteral("Tempo"), 0};
    Setting<int> skinColor{ini_, section(), QStringLiteral("SkinColor"), 0};
    Setting<int> myFormState{ini_, section(), QStringLiteral("MyFormState"), 0};
    // The main window's size and place on the desktop (QWidget::saveGeometry, base64); empty:
    // the design size, centred on the screen.
    Setting<QString> myFormGeometry{ini_, section(), QStringLiteral("MyFormGeometry"), QString()};
    Setting<int> hintTS{ini_, section(), QStringLiteral("Hint_TS"), 0};
    Setting<int> firstPageTS{ini_, section(), QStringLiteral("FirstPageTS"), 0};
    Setting<bool> firstRun{ini_, section(), QStringLiteral("FirstRun"), true};
    Setting<bool> soundTS{ini_, section(), QStringLiteral("Sound_TS"), true};
    Setting<int> qvTTSSpeedA{ini_, section(), QStringLiteral("QvTTSSpeed_A"), 0};
    // Empty (and absent) means the program folder's "Backup" folder.
    Setting<QString> backupPath{ini_, section(), QStringLiteral("BackupPath"), QString()};
    // The spaced review: the recall aimed at when a word comes up again, in percent (80..97), and
    // the most words 今日复习 offers a day.
    Setting<int> reviewRetention{ini_, section(), QStringLiteral("ReviewRetention"), 90};
    Setting<int> reviewDailyLimit{ini_, section(), QStringLiteral("ReviewDailyLimit"), 100};

    // The accent of the course words (0 美式, 1 英式); anything else reads as the default.
    Setting<int> accentKey{ini_, section(), QStringLiteral("Accent"), int(Accent::American)};
    Accent accent() const { return accentKey() == int(Accent::British) ? Accent::British : Accent::American; }
    bool setAccent(Accent accent) const { return accentKey.set(int(accent)); }

    static QString section() { return QStringLiteral("SystemSet"); }

    // A module's speed slider moved: every module plays at the new rate from now on, and the
    // next start remembers it.
    void storeSpeechRate(ShellState& shell, int position) const {
        shell.speechRate = position;
        qvTTSSpeedA.set(position);
    }
};

}  // namespace qv
