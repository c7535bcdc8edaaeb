#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "database_image.h"
#include "media/test_sounds.h"
#include "sound_shell_fixture.h"

namespace qv::test {

// Tones of the fixture's recordings, so a played sound tells which it was.
inline constexpr double kLetterAHz = 600, kLetterBHz = 800, kSymbolHz = 500, kSeeHz = 700, kTeaHz = 900;

// "data\VoiceDB.dat" with letters A and B, the symbols "i:", "e" and "E" (rules documents that
// name them), and two example words of "i:"; made once, since opening an enciphered file costs its
// key derivation.
inline QByteArray VoiceDatabase(const QByteArray& password) {
    static const QByteArray bytes = DatabaseImage(
        password,
        "Create table EnglishLetter(ID AUTOINC, Letter WideString(10), Sound BLOB);"
        "Create table Phonetic(ID AUTOINC, YinBiao WideString(10), FaYinGuiZhe Memo, Sound BLOB);"
        "Create table WordSample(ID AUTOINC, YinBiao WideString(10), DanCi WideString(200),"
        " CiYi WideString(200), Sound BLOB);",
        [](const SqlRun& run) {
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

// The program on the virtual sound device with one microphone, the fixture's voice database, and
// the main window open at its usual size.
struct PronunciationFixture : SoundShellFixture {
    std::unique_ptr<TMainForm> w;

    PronunciationFixture() { home.writeFile("data/VoiceDB.dat", VoiceDatabase(keys.databasePassword())); }

    template <class Frame>
    Frame* open(ModuleCode code) {
        if (!w) {
            w = makeMainForm();
            w->resize(1010, 700);
            w->show();
        }
        w->OpenModule(code);
        return qobject_cast<Frame*>(w->activeFrame());
    }

    // Temp files can no longer be written: "Temp" becomes a file.
    void breakTempFolder() const {
        QDir(home.path("Temp")).removeRecursively();
        home.writeFile("Temp", "not a folder");
    }

    // Runs the device until the player has played `ms` of its sound; the tone it played.
    double played(int player, int ms) {
        for (int i = 0; i < ms; i += 10) {
            device.advance(10);
            QCoreApplication::processEvents();
        }
        const auto& samples = device.record(player).samples;
        return samples.empty() ? 0.0 : zeroCrossingHz(samples, 2, 44100);
    }

    // Waits for the waveform analysis (a worker thread) to report.
    bool waveformReported(QSignalSpy& spy, int count) {
        while (spy.count() < count)
            if (!spy.wait(3000)) return false;
        QCoreApplication::processEvents();
        return true;
    }
};

}  // namespace qv::test
