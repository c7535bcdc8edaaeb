#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::mp3 {

// The lyric time of an output position: "[mm:ss]" with whole seconds. Minutes keep counting past
// 59 ("[75:03]"), so the lyrics of a job longer than an hour stay in step with the audio.
QString LrcTime(qint64 positionMs);

// How a lyric file is saved: UTF-8 with a byte-order mark, or the Chinese ANSI code page (GBK).
enum class LrcEncoding { Utf8 = 0, Ansi = 1 };

// The lyric text of one MP3 job: a header naming the lesson and the book, one "[mm:ss]text" line
// per foreign clip, and a trailer of three lines after the last position.
class LrcText {
public:
    static QString productName() { return QStringLiteral("Quorvel"); }
    static QString makerName() { return QStringLiteral("Velmora"); }
    static QString makerWebAddress() { return QStringLiteral("https://www.quorvel.com/"); }

    void clear() { lines_.clear(); }
    void addHeader(const QString& lessonName, const QString& bookName);
    void addLine(qint64 positionMs, const QString& text);
    // The three trailer lines one, two and three seconds after the end position.
    void addTrailer(qint64 endMs);

    const QStringList& lines() const { return lines_; }
    // The file image: CRLF after every line, in the given encoding.
    QByteArray encoded(LrcEncoding encoding) const;
    bool save(const QString& path, LrcEncoding encoding) const;

private:
    QStringList lines_;
};

}  // namespace qv::mp3
