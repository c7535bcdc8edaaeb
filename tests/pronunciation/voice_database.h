#pragma once

#include <QByteArray>

#include "database_image.h"
#include "media/test_sounds.h"

namespace qv::test {

// Tones of the fixture's recordings, so a played sound tells which it was.
inline constexpr double kLetterAHz = 600, kLetterBHz = 800, kSymbolHz = 500, kSeeHz = 700, kTeaHz = 900;

// The three tables of "data\VoiceDB.dat".
inline const char* const kVoiceTables =
    "Create table EnglishLetter(ID AUTOINC, Letter WideString(10), Sound BLOB);"
    "Create table Phonetic(ID AUTOINC, YinBiao WideString(10), FaYinGuiZhe Memo, Sound BLOB);"
    "Create table WordSample(ID AUTOINC, YinBiao WideString(10), DanCi WideString(200),"
    " CiYi WideString(200), Sound BLOB);";

// "data\VoiceDB.dat" with letters A and B, the symbols "i:", "e" and "E" (rules documents that
// name them), and two example words of "i:"; made once, since opening an enciphered file costs its
// key derivation.
inline QByteArray VoiceDatabase(const QByteArray& password) {
    static const QByteArray bytes = DatabaseImage(password, kVoiceTables, [](const SqlRun& run) {
        auto mp3 = [](double hz) { return QVariant(mp3Bytes(sineTone(44100, 2, 400, hz))); };
        run("insert into EnglishLetter (Letter, Sound) values ('A', :s)", {{"s", mp3(kLetterAHz)}});
        run("insert into EnglishLetter (Letter, Sound) values ('B', :s)", {{"s", mp3(kLetterBHz)}});
        const QVariant wav(wavBytes(sineTone(44100, 1, 400, kSymbolHz)));
        for (const char* key : {"i:", "e", "E"})
            run("insert into Phonetic (YinBiao, FaYinGuiZhe, Sound) values (:k, :r, :s)",
                {{"k", QString::fromUtf8(key)},
                 {"r", QStringLiteral("<html><body><h2>规则 %1</h2><p>发音要领</p></body></html>")
                           .arg(QString::fromUtf8(key))},
                 {"s", wav}});
        run(QStringLiteral(
                "insert into WordSample (YinBiao, DanCi, CiYi, Sound) values ('i:', 'see', '看见', :s)"),
            {{"s", mp3(kSeeHz)}});
        run(QStringLiteral(
                "insert into WordSample (YinBiao, DanCi, CiYi, Sound) values ('i:', 'tea', '茶', :s)"),
            {{"s", mp3(kTeaHz)}});
    });
    return bytes;
}

// "data\VoiceDB.dat" with its three tables and no rows.
inline QByteArray EmptyVoiceDatabase(const QByteArray& password) {
    static const QByteArray bytes = DatabaseImage(password, kVoiceTables, [](const SqlRun&) {});
    return bytes;
}

}  // namespace qv::test
