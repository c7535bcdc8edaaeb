#pragma once

#include "lesson/course_keys.h"
#include "platform/setting.h"

namespace qv::words {

// Section `MiniWord` of the mini word window, each key with its one default. The pause is the
// one the loop waits, so the menu's "间隔时间[n]" always shows what is used.
class MiniWordSettings {
    IniFile& ini_;  // first: the keys below are built from it
    Setting<int> integer(const char* key, int def) const {
        return {ini_, section(), QLatin1String(key), def};
    }
    Setting<bool> flag(const char* key, bool def) const { return {ini_, section(), QLatin1String(key), def}; }

public:
    explicit MiniWordSettings(IniFile& ini) : ini_(ini) {}
    static QString section() { return QStringLiteral("MiniWord"); }

    lesson::CourseKeys course{ini_, section()};
    Setting<int> qvSpeakCiShu = integer("QvSpeakCiShu", 1);
    Setting<int> chiSpeakCiShu = integer("ChiSpeakCiShu", 1);
    Setting<int> jgTime = integer("JGTime", 2);
    Setting<bool> speakChinese = flag("SpeakChinese", true);
    Setting<bool> randomOrder = flag("RandomOrder", true);
    Setting<bool> mute = flag("Mute", false);
};

}  // namespace qv::words
