#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <memory>

#include "app/course_menus.h"
#include "media/sound_play.h"
#include "media/sound_service.h"
#include "media/virtual_audio_device.h"
#include "shell_fixture.h"
#include "words/word_course.h"

namespace qv::test {

// The program on the fake seams and the virtual sound device, with the fixture word course, a
// resource database of the builder's real icons and `pictures` pictures, and the shipped feedback
// sounds, ready to open one of the word games on the fixture book.
struct GameFixture : ShellFixture {
    media::VirtualAudioDevice device;
    media::SoundPlay play{device};
    media::SoundService sound{play, home.folder()};
    std::unique_ptr<TMainForm> w;

    GameFixture(const QList<FixtureLesson>& lessons, const QString& section, int pictures = 3);
    ~GameFixture();

    // Opens a game as its navigation button does; the frame, or nullptr.
    template <class Frame>
    Frame* open(ModuleCode code) {
        if (!w) {
            w = makeMainForm();
            w->resize(1100, 760);
            w->show();
        }
        w->OpenModule(code);
        w->courseMenus()->waitForLoaders();
        return qobject_cast<Frame*>(w->activeFrame());
    }
    // Chooses a fixture lesson as the course menu does.
    void chooseLesson(const QString& lesson);
    // The names of the feedback sounds asked for, in order, since the last call.
    QStringList takeSounds();
    void recordSounds(QObject* flow);

    QStringList sounds;
};

// A mouse press on a widget, as a learner's click starts.
inline void press(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace qv::test
