#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace qv {

class Dialogs;
class IniFile;
class ProgramFolder;

namespace media {
class SoundPlay;
}

// "系统设置": the speed every recording and spoken text plays at (`SystemSet`/`Tempo`, read at
// every module opening) and the voice of each language, with the shipped sample recordings to try
// them on player 0, and the spaced review's target retention and daily limit. "确 定" stores what
// the dialog shows (telling the learner when the file cannot be written); "取 消" and closing
// store nothing, and
// each showing starts again from the settings file.
class TSystemSetForm : public QDialog {
    Q_OBJECT
public:
    TSystemSetForm(media::SoundPlay& sound, IniFile& settings, Dialogs& dialogs, const ProgramFolder& folder,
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
    // A language: its voice list and the button that plays its sample.
    struct Group {
        QGroupBox* box;
        QComboBox* voices;
        QPushButton* listen;
    };
    Group buildGroup(int number, const QString& caption, const QString& voice);
    void listen(const QString& sampleFile);
    void stopSample();
    void showSpeed(int tempo);
    void store();

    media::SoundPlay& sound_;
    IniFile& settings_;
    Dialogs& dialogs_;
    const ProgramFolder& folder_;
    QGroupBox* speedBox_ = nullptr;
    QSlider* speed_ = nullptr;
    QLabel* speedText_ = nullptr;
    QGroupBox* reviewBox_ = nullptr;
    QSpinBox* retention_ = nullptr;
    QSpinBox* dailyLimit_ = nullptr;
    Group english_{};
    // The accent of the course words: 美式 (the natural voice, both transcriptions shown) or 英式
    // (British recordings of the books' transcriptions).
    QComboBox* accent_ = nullptr;
    Group chinese_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace qv
