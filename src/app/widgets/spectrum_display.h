#pragma once

#include <QWidget>

namespace qv {

namespace media {
class SoundRecorder;
}

// Draws the recorder's live spectrum as bars inside a module's spectrum panel, with the colours
// the recorder was given, and shows or hides itself with the recorder's spectrum.
class SpectrumDisplay : public QWidget {
    Q_OBJECT
public:
    SpectrumDisplay(media::SoundRecorder& recorder, QWidget* parent = nullptr);

    // Creates a display filling `panel` (resized with it).
    static SpectrumDisplay* attach(media::SoundRecorder& recorder, QWidget* panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    media::SoundRecorder& recorder_;
};

}  // namespace qv
