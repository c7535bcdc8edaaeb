#include "system_set_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "media/sound_play.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "system_settings.h"
#include "text_helpers.h"

namespace qv {

namespace {
constexpr int kSamplePlayer = 0;
}

TSystemSetForm::TSystemSetForm(media::SoundPlay& sound, IniFile& settings, const ProgramFolder& folder,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      sound_(sound),
      settings_(settings),
      folder_(folder) {
    setObjectName(QStringLiteral("SystemSetForm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(444, 491);
    setModal(true);

    english_ = buildGroup(1, QStringLiteral("英语—语音"), QStringLiteral("调用方式："));
    chinese_ = buildGroup(2, QStringLiteral("汉语—语音"), QStringLiteral("调用模式："));

    ok_ = new QPushButton(QStringLiteral("确 定"), this);
    ok_->setObjectName(QStringLiteral("sButton3"));
    cancel_ = new QPushButton(QStringLiteral("取 消"), this);
    cancel_->setObjectName(QStringLiteral("sButton4"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(english_.listen, &QPushButton::clicked, this, &TSystemSetForm::listenEnglish);
    connect(chinese_.listen, &QPushButton::clicked, this, &TSystemSetForm::listenChinese);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(english_.box);
    layout->addWidget(chinese_.box);
    layout->addLayout(buttons);
}

TSystemSetForm::Group TSystemSetForm::buildGroup(int number, const QString& caption,
                                                 const QString& modeLabel) {
    Group g;
    const QString n = QString::number(number);
    g.box = new QGroupBox(caption, this);
    g.box->setObjectName(QStringLiteral("sGroupBox") + n);
    g.active = new QRadioButton(QStringLiteral("Active"), g.box);
    g.active->setObjectName(QStringLiteral("sRadioButtonActive") + n);
    g.sapi = new QRadioButton(QStringLiteral("Sapi"), g.box);
    g.sapi->setObjectName(QStringLiteral("sRadioButtonSapi") + n);
    g.voices = new QComboBox(g.box);
    g.voices->setObjectName(QStringLiteral("sComboBox") + n);
    g.speed = new QSlider(Qt::Horizontal, g.box);
    g.speed->setObjectName(QStringLiteral("sTrackBar") + n);
    g.speed->setRange(-50, 50);
    g.listen = new QPushButton(QStringLiteral("  发  音  试  听"), g.box);
    g.listen->setObjectName(QStringLiteral("sButton") + n);

    auto* modes = new QHBoxLayout;
    modes->addWidget(g.active);
    modes->addWidget(g.sapi);
    modes->addStretch();
    auto* grid = new QGridLayout(g.box);
    grid->addWidget(new QLabel(modeLabel, g.box), 0, 0);
    grid->addLayout(modes, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("语音名称："), g.box), 1, 0);
    grid->addWidget(g.voices, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("语音速度："), g.box), 2, 0);
    grid->addWidget(g.speed, 2, 1);
    grid->addWidget(g.listen, 3, 1, Qt::AlignRight);
    return g;
}

QPoint TSystemSetForm::centredPosition(const QRect& workArea, const QSize& size) {
    return {workArea.left() + CentreOffset(workArea.width() - size.width()),
            workArea.top() + CentreOffset(workArea.height() - size.height())};
}

void TSystemSetForm::showEvent(QShowEvent* event) {
    const int tempo = SystemSettings(settings_).tempo();
    english_.box->setTitle(QStringLiteral("英语—语音"));
    english_.active->setEnabled(true);
    english_.active->setChecked(true);
    english_.sapi->setEnabled(false);
    english_.voices->clear();
    english_.voices->addItem(QStringLiteral("Heather"));
    english_.voices->setCurrentIndex(0);
    english_.speed->setValue(tempo);

    chinese_.sapi->setEnabled(true);
    chinese_.sapi->setChecked(true);
    chinese_.active->setEnabled(false);
    chinese_.voices->clear();
    chinese_.voices->addItem(QStringLiteral("Mei Ling"));
    chinese_.voices->setCurrentIndex(0);
    chinese_.speed->setValue(tempo);

    QDialog::showEvent(event);
    cancel_->setFocus();
}

void TSystemSetForm::hideEvent(QHideEvent* event) {
    // However the dialog is closed, the sample stops with it.
    stopSample();
    QDialog::hideEvent(event);
}

void TSystemSetForm::stopSample() {
    sound_.stop(kSamplePlayer);
    sound_.close(kSamplePlayer);
}

void TSystemSetForm::listen(const Group& group, const QString& sampleFile) {
    stopSample();
    sound_.setTempo(kSamplePlayer, group.speed->value());
    if (!folder_.exists(sampleFile)) return;
    if (sound_.loadFile(kSamplePlayer, folder_.path(sampleFile))) sound_.play(kSamplePlayer);
}

void TSystemSetForm::listenEnglish() {
    listen(english_, QStringLiteral("Data\\Eng.mp3"));
}
void TSystemSetForm::listenChinese() {
    listen(chinese_, QStringLiteral("Data\\Chi.mp3"));
}

}  // namespace qv
