#pragma once

#include "app/output_folder.h"
#include "lesson/item_lesson.h"
#include "platform/setting.h"

namespace qv::mp3 {

// Section `VoiceOut` of the MP3 making module, each key with its one default. `OutPath` is owned by
// OutputFolderSetting, which the reading translation module shares.
class VoiceOutSettings {
    IniFile& ini_;  // first: the keys below are built from it
    Setting<int> integer(const char* key, int def) const {
        return {ini_, section(), QLatin1String(key), def};
    }
    Setting<bool> flag(const char* key, bool def) const { return {ini_, section(), QLatin1String(key), def}; }

public:
    explicit VoiceOutSettings(IniFile& ini) : ini_(ini) {}
    static QString section() { return QStringLiteral("VoiceOut"); }

    // The word and sentence lessons side by side, `DefLearn` and `RandomOrder`.
    lesson::ItemCourseKeys course{ini_, section()};
    Setting<int> qvSpeakCiShu = integer("QvSpeakCiShu", 1);
    Setting<int> chiSpeakCiShu = integer("ChiSpeakCiShu", 1);
    Setting<int> jgTime = integer("JGTime", 2);
    Setting<bool> speakChinese = flag("SpeakChinese", true);
    Setting<bool> outLrc = flag("OutLrc", true);
    Setting<QString> outPath = OutputFolderSetting(ini_).outPath;
    Setting<int> firstSpeak = integer("FirstSpeak", 0);
    Setting<int> lrcOutputFormat = integer("LrcOutputFormat", 0);

    // The output folder as a folder path ending in "/", whatever form it was stored in.
    QString outputFolder() const { return OutputFolderSetting::AsFolderPath(outPath()); }
};

}  // namespace qv::mp3
