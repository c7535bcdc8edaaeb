#pragma once

#include <QDir>

#include "platform/setting.h"
#include "sentences/item_lesson.h"

namespace qv::sentences {

// Section `VoiceOut` of the MP3 making module, each key with its one default. `OutPath` is also the
// output folder of the reading translation module.
class VoiceOutSettings {
    IniFile& ini_;  // first: the keys below are built from it
    Setting<int> integer(const char* key, int def) const {
        return {ini_, section(), QLatin1String(key), def};
    }
    Setting<bool> flag(const char* key, bool def) const { return {ini_, section(), QLatin1String(key), def}; }

public:
    explicit VoiceOutSettings(IniFile& ini) : ini_(ini) {}
    static QString section() { return QStringLiteral("VoiceOut"); }
    // Where MP3 files go on a fresh install: a folder of its own in the learner's home folder.
    static QString defaultOutPath() { return QDir::homePath() + QStringLiteral("/QuorvelMP3/"); }

    // The word and sentence lessons side by side, `DefLearn` and `RandomOrder`.
    ItemCourseKeys course{ini_, section()};
    Setting<int> qvSpeakCiShu = integer("QvSpeakCiShu", 1);
    Setting<int> chiSpeakCiShu = integer("ChiSpeakCiShu", 1);
    Setting<int> jgTime = integer("JGTime", 2);
    Setting<bool> speakChinese = flag("SpeakChinese", true);
    Setting<bool> outLrc = flag("OutLrc", true);
    Setting<QString> outPath{ini_, section(), QStringLiteral("OutPath"), defaultOutPath()};
    Setting<int> firstSpeak = integer("FirstSpeak", 0);
    Setting<int> lrcOutputFormat = integer("LrcOutputFormat", 0);

    // The output folder as a folder path ending in "/", whatever form it was stored in.
    QString outputFolder() const { return AsFolderPath(outPath()); }

    static QString AsFolderPath(const QString& path) {
        QString p = QDir::fromNativeSeparators(path);
        if (p.isEmpty()) p = defaultOutPath();
        if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
        return p;
    }
};

}  // namespace qv::sentences
