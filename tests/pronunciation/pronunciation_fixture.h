#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "sound_shell_fixture.h"
#include "voice_database.h"

namespace qv::test {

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
