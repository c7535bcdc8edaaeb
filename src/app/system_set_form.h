#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSlider;

namespace qv {

class IniFile;
class ProgramFolder;

namespace media {
class SoundPlay;
}

// "系统设置": lets the learner hear the shipped sample recordings of the two languages at a speed
// of their choice, on player 0. The call modes, voice names and sliders are for trying out only;
// nothing is stored, and each showing starts again from `SystemSet`/`Tempo`.
class TSystemSetForm : public QDialog {
    Q_OBJECT
public:
    TSystemSetForm(media::SoundPlay& sound, IniFile& settings, const ProgramFolder& folder,
                   QWidget* parent = nullptr);

    // Top-left corner that centres a dialog of `size` over `workArea` (screen coordinates).
    static QPoint centredPosition(const QRect& workArea, const QSize& size);

    // The two listen buttons.
    void listenEnglish();
    void listenChinese();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Group {
        QGroupBox* box;
        QRadioButton* active;
        QRadioButton* sapi;
        QComboBox* voices;
        QSlider* speed;
        QPushButton* listen;
    };
    Group buildGroup(int number, const QString& caption, const QString& modeLabel);
    void listen(const Group& group, const QString& sampleFile);
    void stopSample();

    media::SoundPlay& sound_;
    IniFile& settings_;
    const ProgramFolder& folder_;
    Group english_{};
    Group chinese_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace qv
