#pragma once

#include <QDir>

#include "platform/setting.h"

namespace qv {

// `VoiceOut`/`OutPath`: the folder MP3 making and the reading translation's conversion write to,
// with its one default. The MP3 module's settings section holds the same key through this owner.
class OutputFolderSetting {
public:
    explicit OutputFolderSetting(IniFile& ini)
        : outPath{ini, section(), QStringLiteral("OutPath"), defaultOutPath()} {}
    static QString section() { return QStringLiteral("VoiceOut"); }
    // Where MP3 files go on a fresh install: a folder of its own in the learner's home folder.
    static QString defaultOutPath() { return QDir::homePath() + QStringLiteral("/QuorvelMP3/"); }

    Setting<QString> outPath;

    // The output folder as a folder path ending in "/", whatever form it was stored in.
    QString outputFolder() const { return AsFolderPath(outPath()); }

    static QString AsFolderPath(const QString& path) {
        QString p = QDir::fromNativeSeparators(path);
        if (p.isEmpty()) p = defaultOutPath();
        if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
        return p;
    }
};

}  // namespace qv
