#pragma once

// The reading translation frame on the fake seams and the virtual sound device, with a loopback
// HTTP server standing in for the translation service.
#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/clip_router.h"
#include "data/data_fixtures.h"
#include "data/database_registry.h"
#include "loopback_http_server.h"
#include "media/sound_play.h"
#include "media/sound_service.h"
#include "media/virtual_audio_device.h"
#include "shell_fixture.h"
#include "test_sounds.h"
#include "translation/read_tran_frame.h"

namespace qv::test {

inline const QString kNoConnection = QStringLiteral("无法连接至因特网，无法使用在线翻译功能！");

struct Translating : ShellFixture {
    media::VirtualAudioDevice device;
    media::SoundPlay play{device};
    media::SoundService sound{play, home.folder()};
    std::unique_ptr<TMainForm> w;
    std::unique_ptr<ClipRouter> router;
    LoopbackHttpServer server;
    QTemporaryDir out;
    TReadTranFrame* frame = nullptr;

    // `appId` is the configuration database's APPID (empty: none there).
    explicit Translating(const QString& appId = QString()) {
        services.sound = &play;
        services.soundService = &sound;
        settings.writeString("Translate", "Host", server.host());
        settings.writeString("VoiceOut", "OutPath", out.path() + "/mp3");
        data::configureConfigConnection(session, home.folder(), keys);
        makeDatabase(home.path("data/QvCuVar.Dat"), keys.configPassword(),
                     "Create table CuTable(ID integer primary key, APPID WideString(100));"
                     "insert into CuTable(APPID) values ('" +
                         appId + "');");
        home.writeFile("ok.wav", wavBytes(sineTone(44100, 2, 50, 440, 0.3f)));
    }
    void open() {
        w = makeMainForm();
        router = std::make_unique<ClipRouter>([this]() -> ClipEndListener* {
            ModuleFrame* active = w ? w->activeFrame() : nullptr;
            return active ? active->clipEndListener() : nullptr;
        });
        router->attach(play);
        w->show();
        w->OpenModule(ModuleCode::ReadTranslation);
        frame = qobject_cast<TReadTranFrame*>(w->activeFrame());
    }
    template <class T>
    T* get(const QString& name) const {
        return frame->findChild<T*>(name);
    }
    QPlainTextEdit* memo(int n) const { return get<QPlainTextEdit>(QStringLiteral("sMemo%1").arg(n)); }
    QComboBox* combo(int n) const { return get<QComboBox>(QStringLiteral("sComboBox%1").arg(n)); }
    void click(const QString& name) const { get<QAbstractButton>(name)->click(); }
    QTimer* timer(const QString& name) const { return frame->findChild<QTimer*>(name); }
    // Runs the connection check that Timer1 armed and waits for its answer.
    bool runCheck() {
        if (!timer("Timer1")->isActive()) return false;
        QSignalSpy done(&frame->flow().connectionCheck(), &translation::ConnectionCheck::finished);
        frame->flow().Timer1Timer();
        return done.wait(5000);
    }
    // Fires the armed translation and waits until the request has ended.
    bool translate(const QString& source) {
        memo(1)->setPlainText(source);
        click("sSpeedButton4");
        if (!timer("Timer2")->isActive()) return false;
        QSignalSpy done(&frame->flow().client(), &translation::TranslationClient::finished);
        frame->flow().Timer2Timer();
        return done.wait(5000);
    }
    // Reads aloud in virtual time until the reading (and any conversion) is over; with
    // `untilConversion` only until the conversion is due, leaving ConvertTimer armed.
    void runReading(bool untilConversion = false) {
        translation::ReadTranslation& flow = frame->flow();
        for (int guard = 0; guard < 20000 && flow.reading(); ++guard) {
            if (timer("ConvertTimer")->isActive()) {
                if (untilConversion) return;
                flow.ConvertTimerTimer();
            } else if (play.status(media::SoundPlay::kWordPlayer) == media::SoundPlay::Playing) {
                device.advance(10);
            } else {
                QTest::qWait(5);  // the next sentence is being synthesised
            }
            QCoreApplication::processEvents();
        }
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& c : dialogs.messages()) out << c.text;
        return out;
    }
};

}  // namespace qv::test
