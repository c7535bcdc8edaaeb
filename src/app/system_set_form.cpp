#include "system_set_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "after_first_paint.h"
#include "media/sound_play.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/settings_notice.h"
#include "system_settings.h"
#include "text_helpers.h"

namespace qv {

namespace {
constexpr int kSamplePlayer = 0;
}

TSystemSetForm::TSystemSetForm(media::SoundPlay& sound, IniFile& settings, Dialogs& dialogs,
                               const ProgramFolder& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      sound_(sound),
      settings_(settings),
      dialogs_(dialogs),
      folder_(folder) {
    setObjectName(QStringLiteral("SystemSetForm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(444, 600);
    setModal(true);

    speedBox_ = new QGroupBox(QStringLiteral("播放速度"), this);
    speedBox_->setObjectName(QStringLiteral("sGroupBox0"));
    speed_ = new QSlider(Qt::Horizontal, speedBox_);
    speed_->setObjectName(QStringLiteral("sTrackBar1"));
    speed_->setRange(-50, 50);
    speed_->setPageStep(10);
    speed_->setTickPosition(QSlider::TicksBelow);
    speed_->setTickInterval(10);
    speedText_ = new QLabel(speedBox_);
    speedText_->setObjectName(QStringLiteral("sLabelSpeed"));
    speedText_->setMinimumWidth(70);
    auto* speedGrid = new QGridLayout(speedBox_);
    speedGrid->addWidget(new QLabel(QStringLiteral("语音速度："), speedBox_), 0, 0);
    speedGrid->addWidget(speed_, 0, 1);
    speedGrid->addWidget(speedText_, 0, 2);
    auto* note =
        new QLabel(QStringLiteral("课程录音和朗读都按这个速度播放，从下一次打开学习模块起生效。"), speedBox_);
    note->setWordWrap(true);
    speedGrid->addWidget(note, 1, 0, 1, 3);
    connect(speed_, &QSlider::valueChanged, this, &TSystemSetForm::showSpeed);

    // The spaced review's two choices: how surely a word is still known when it comes back, and
    // how many words a day's review holds at most.
    reviewBox_ = new QGroupBox(QStringLiteral("单词复习计划"), this);
    reviewBox_->setObjectName(QStringLiteral("sGroupBox3"));
    retention_ = new QSpinBox(reviewBox_);
    retention_->setObjectName(QStringLiteral("sSpinEditRetention"));
    retention_->setRange(80, 97);
    retention_->setSuffix(QStringLiteral(" %"));
    dailyLimit_ = new QSpinBox(reviewBox_);
    dailyLimit_->setObjectName(QStringLiteral("sSpinEditDailyLimit"));
    dailyLimit_->setRange(1, 1000);
    dailyLimit_->setSuffix(QStringLiteral(" 个单词"));
    auto* reviewGrid = new QGridLayout(reviewBox_);
    reviewGrid->addWidget(new QLabel(QStringLiteral("目标记忆率："), reviewBox_), 0, 0);
    reviewGrid->addWidget(retention_, 0, 1);
    reviewGrid->addWidget(new QLabel(QStringLiteral("每天最多复习："), reviewBox_), 1, 0);
    reviewGrid->addWidget(dailyLimit_, 1, 1);
    reviewGrid->setColumnStretch(2, 1);
    auto* reviewNote =
        new QLabel(QStringLiteral("单词在大约还记得这么多的时候再出现在“今日复习”中：记忆率越高，复习越勤。"),
                   reviewBox_);
    reviewNote->setWordWrap(true);
    reviewGrid->addWidget(reviewNote, 2, 0, 1, 3);

    english_ = buildGroup(1, QStringLiteral("英语—语音"), QStringLiteral("美式英语"));
    chinese_ = buildGroup(2, QStringLiteral("汉语—语音"), QStringLiteral("普通话"));
    accent_ = new QComboBox(english_.box);
    accent_->setObjectName(QStringLiteral("sComboBoxAccent"));
    // In the order of the accent's stored values.
    accent_->addItems({QStringLiteral("美式"), QStringLiteral("英式")});
    auto* englishGrid = static_cast<QGridLayout*>(english_.box->layout());
    englishGrid->addWidget(new QLabel(QStringLiteral("单词口音："), english_.box), 2, 0);
    englishGrid->addWidget(accent_, 2, 1);
    auto* accentNote = new QLabel(QStringLiteral("美式：单词用美式发音，同时显示英式和美式音标；"
                                                 "英式：单词用英式发音，只显示英式音标。句子都用美式发音。"),
                                  english_.box);
    accentNote->setWordWrap(true);
    englishGrid->addWidget(accentNote, 3, 0, 1, 2);

    ok_ = new QPushButton(QStringLiteral("确 定"), this);
    ok_->setObjectName(QStringLiteral("sButton3"));
    cancel_ = new QPushButton(QStringLiteral("取 消"), this);
    cancel_->setObjectName(QStringLiteral("sButton4"));
    connect(ok_, &QPushButton::clicked, this, [this] {
        store();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(english_.listen, &QPushButton::clicked, this, &TSystemSetForm::listenEnglish);
    connect(chinese_.listen, &QPushButton::clicked, this, &TSystemSetForm::listenChinese);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(speedBox_);
    layout->addWidget(english_.box);
    layout->addWidget(chinese_.box);
    layout->addWidget(reviewBox_);
    layout->addStretch();
    layout->addLayout(buttons);
}

TSystemSetForm::Group TSystemSetForm::buildGroup(int number, const QString& caption, const QString& voice) {
    Group g;
    const QString n = QString::number(number);
    g.box = new QGroupBox(caption, this);
    g.box->setObjectName(QStringLiteral("sGroupBox") + n);
    // The program's own voice of the language: its recordings, and its speech where a text has none.
    g.voices = new QComboBox(g.box);
    g.voices->setObjectName(QStringLiteral("sComboBox") + n);
    g.voices->addItem(voice);
    g.listen = new QPushButton(QStringLiteral("  发  音  试  听"), g.box);
    // The spaced caption needs room of its own beside the button's margins.
    g.listen->setMinimumWidth(g.listen->fontMetrics().horizontalAdvance(g.listen->text()) + 32);
    g.listen->setObjectName(QStringLiteral("sButton") + n);

    auto* grid = new QGridLayout(g.box);
    grid->addWidget(new QLabel(QStringLiteral("语音名称："), g.box), 0, 0);
    grid->addWidget(g.voices, 0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(g.listen, 1, 1, Qt::AlignRight);
    return g;
}

void TSystemSetForm::showSpeed(int tempo) {
    speedText_->setText(tempo == 0 ? QStringLiteral("原速")
                                   : QStringLiteral("%1%2").arg(tempo > 0 ? "+" : "").arg(tempo));
}

void TSystemSetForm::store() {
    const SystemSettings system(settings_);
    bool saved = system.tempo.set(speed_->value());
    saved = system.reviewRetention.set(retention_->value()) && saved;
    saved = system.reviewDailyLimit.set(dailyLimit_->value()) && saved;
    saved = system.setAccent(accent_->currentIndex() == int(Accent::British) ? Accent::British
                                                                             : Accent::American) &&
            saved;
    ConfirmSettingsSaved(settings_, dialogs_, saved, this);
}

QPoint TSystemSetForm::centredPosition(const QRect& workArea, const QSize& size) {
    return {workArea.left() + CentreOffset(workArea.width() - size.width()),
            workArea.top() + CentreOffset(workArea.height() - size.height())};
}

void TSystemSetForm::showEvent(QShowEvent* event) {
    const SystemSettings system(settings_);
    speed_->setValue(system.tempo());
    retention_->setValue(system.reviewRetention());
    dailyLimit_->setValue(system.reviewDailyLimit());
    accent_->setCurrentIndex(int(system.accent()));
    showSpeed(speed_->value());
    for (const Group* g : {&english_, &chinese_}) g->voices->setCurrentIndex(0);
    // Its samples play: the sound devices and the decoders get ready once it has painted, while the
    // learner reads the dialog.
    PrepareSoundAfterFirstPaint(this, &sound_);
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

void TSystemSetForm::listen(const QString& sampleFile) {
    stopSample();
    sound_.setTempo(kSamplePlayer, speed_->value());
    if (!folder_.exists(sampleFile)) return;
    if (sound_.loadFile(kSamplePlayer, folder_.path(sampleFile))) sound_.play(kSamplePlayer);
}

void TSystemSetForm::listenEnglish() {
    listen(QStringLiteral("Data\\Eng.mp3"));
}
void TSystemSetForm::listenChinese() {
    listen(QStringLiteral("Data\\Chi.mp3"));
}

}  // namespace qv
