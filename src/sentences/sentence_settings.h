#pragma once

#include "lesson/course_keys.h"
#include "platform/setting.h"

namespace qv::sentences {

// Section `Sentence` of the sentence reading module, each key with its one default. As in the
// word module, the repetition counts and the pause are what the header shows on a fresh install,
// so the header and automatic playback always agree.
class SentenceSettings {
    IniFile& ini_;  // first: the keys below are built from it
    Setting<int> integer(const char* key, int def) const {
        return {ini_, section(), QLatin1String(key), def};
    }
    Setting<bool> flag(const char* key, bool def) const { return {ini_, section(), QLatin1String(key), def}; }

public:
    explicit SentenceSettings(IniFile& ini) : ini_(ini) {}
    static QString section() { return QStringLiteral("Sentence"); }

    lesson::CourseKeys course{ini_, section(), lesson::DefaultSentenceCourse()};
    Setting<int> qvSpeakCiShu = integer("QvSpeakCiShu", 3);
    Setting<int> chiSpeakCiShu = integer("ChiSpeakCiShu", 1);
    Setting<int> jgTime = integer("JGTime", 1);
    Setting<bool> speakChinese = flag("SpeakChinese", true);
    Setting<bool> randomOrder = flag("RandomOrder", true);
    Setting<bool> loopSpeak = flag("LoopSpeak", false);
    // A fresh install reads the sentences aloud, as the word module does.
    Setting<bool> mute = flag("Mute", false);
    Setting<int> txieLearnMode = integer("TXie_Learn_Mode", 1);
};

}  // namespace qv::sentences
