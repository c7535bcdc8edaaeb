#include "clip_set.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentMap>

#include "media/espeak_phonemes.h"
#include "media/speech_error.h"
#include "pcm_tools.h"
#include "source_error.h"

namespace qv::tools {

namespace {

// Changes whenever the way clips are made changes, so old cached clips are not reused (7: speech
// brought to one loudness instead of one peak; the voice itself is in every key as well).
constexpr const char* kClipRecipe = "clip-recipe-7";

}  // namespace

ClipSet::ClipSet(SpeechSynth& synth, const PinyinConverter& pinyin, const QString& cacheDir,
                 const RecordingStyle& style)
    : recipe_(synth, pinyin, style), cacheDir_(cacheDir) {}

ClipSet::Id ClipSet::add(Clip clip) {
    const auto it = byKey_.constFind(clip.key);
    if (it != byKey_.constEnd()) return *it;
    const Id id = Id(clips_.size());
    byKey_.insert(clip.key, id);
    clips_.push_back(std::move(clip));
    return id;
}

ClipSet::Id ClipSet::parts(const QList<SpeechPart>& parts, const media::Mp3Settings& format,
                           const QString& origin) {
    if (parts.isEmpty()) throw BuildError(origin + QStringLiteral(": there is nothing to read aloud"));
    QString recipe =
        QStringLiteral("%1|%2|%3")
            .arg(QLatin1String(kClipRecipe), recipe_.synth().engineVersion(), style().cacheText(format));
    for (const SpeechPart& p : parts) {
        recipe += '|' + voiceOf(p.voice).cacheText() + '|' + p.text;
    }
    Clip clip;
    clip.key =
        QString::fromLatin1(QCryptographicHash::hash(recipe.toUtf8(), QCryptographicHash::Sha1).toHex());
    clip.parts = parts;
    clip.format = format;
    clip.origin = origin;
    return add(std::move(clip));
}

ClipSet::Id ClipSet::english(const QString& text, const QString& origin) {
    return parts(recipe_.englishParts(text), style().format, origin);
}

// Phones travel as a part "[[l ih v]]", so they key their own clip apart from any text.
ClipSet::Id ClipSet::englishPhones(const QString& phones, const QString& origin) {
    QString plain = phones;
    plain.remove(QRegularExpression(QStringLiteral("[0-9]")));
    return parts({{SpeechPart::Voice::English, QStringLiteral("[[pau %1 pau]]").arg(plain.simplified())}},
                 style().format, origin);
}

ClipSet::Id ClipSet::british(const QString& text, const QString& origin) {
    return parts({{SpeechPart::Voice::British, text.simplified()}}, style().format, origin);
}

ClipSet::Id ClipSet::britishWord(const QString& britishIpa, const QString& spelling, const QString& origin) {
    return parts({media::BritishSpeech(britishIpa, spelling)}, style().format, origin);
}

ClipSet::Id ClipSet::chinese(const QString& text, const QString& origin) {
    return parts(recipe_.chineseParts(text), style().format, origin);
}

ClipSet::Id ClipSet::recorded(const QString& path, const QString& origin) {
    Clip clip;
    clip.key = QStringLiteral("file:") + QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    clip.file = path;
    clip.origin = origin;
    return add(std::move(clip));
}

QString ClipSet::cachePath(const QString& key) const {
    return cacheDir_ + '/' + key.left(2) + '/' + key + QStringLiteral(".mp3");
}

void ClipSet::produce(const std::function<void(int, int)>& progress) {
    std::vector<Id> pending;
    for (Id id = 0; id < Id(clips_.size()); ++id)
        if (!clips_[size_t(id)].done) pending.push_back(id);
    if (!cacheDir_.isEmpty()) QDir().mkpath(cacheDir_);

    QMutex lock;
    QString firstError;
    int finished = 0;
    Stats added;
    auto make = [&](Id id) {
        Clip& clip = clips_[size_t(id)];
        QString error;
        QByteArray bytes;
        bool cached = false;
        try {
            if (!clip.file.isEmpty()) {
                QFile f(clip.file);
                if (!f.open(QIODevice::ReadOnly))
                    throw BuildError(clip.origin + ": cannot read " + clip.file);
                bytes = f.readAll();
            } else {
                const QString cachedPath = cacheDir_.isEmpty() ? QString() : cachePath(clip.key);
                QFile f(cachedPath);
                if (!cachedPath.isEmpty() && f.open(QIODevice::ReadOnly)) {
                    bytes = f.readAll();
                    cached = !bytes.isEmpty();
                }
                if (!cached) {
                    bytes = recipe_.make(clip.parts, clip.format);
                    if (!cachedPath.isEmpty()) {
                        QDir().mkpath(QFileInfo(cachedPath).path());
                        QSaveFile out(cachedPath);  // written whole or not at all
                        if (out.open(QIODevice::WriteOnly)) {
                            out.write(bytes);
                            out.commit();
                        }
                    }
                }
            }
        } catch (const BuildError& e) {
            error = e.message();
        } catch (const media::SpeechError& e) {
            error = clip.origin + ": " + e.message();
        } catch (const std::exception& e) {
            error = clip.origin + ": " + QString::fromUtf8(e.what());
        }
        QMutexLocker guard(&lock);
        if (!error.isEmpty()) {
            if (firstError.isEmpty()) firstError = error;
        } else {
            clip.bytes = bytes;
            clip.done = true;
            if (!clip.file.isEmpty())
                ++added.recorded;
            else if (cached)
                ++added.fromCache;
            else
                ++added.synthesised;
        }
        ++finished;
        if (progress) progress(finished, int(pending.size()));
    };
    QtConcurrent::blockingMap(pending, make);
    stats_.clips = int(clips_.size());
    stats_.fromCache += added.fromCache;
    stats_.synthesised += added.synthesised;
    stats_.recorded += added.recorded;
    if (!firstError.isEmpty()) throw BuildError(firstError);
}

QByteArray ClipSet::bytes(Id id) const {
    const Clip& clip = clips_.at(size_t(id));
    if (!clip.done) throw BuildError(clip.origin + QStringLiteral(": the recording was never made"));
    return clip.bytes;
}

}  // namespace qv::tools
