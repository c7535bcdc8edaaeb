#include "game_top_bar.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include "app/lesson_label.h"
#include "app/module_frame.h"
#include "app/module_host.h"
#include "games/game_flow.h"
#include "platform/dialogs.h"

namespace qv::games {

namespace {

template <class W>
W* named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

void GameTopBar::build(QWidget* parent) {
    sPanel1 = named<QFrame>(parent, "sPanel1");
    sPanel1->setFixedHeight(80);
    sPanel1->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(sPanel1);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(14);
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(16);
    sCheckBox1 = named<QCheckBox>(sPanel1, "sCheckBox1");
    sCheckBox2 = named<QCheckBox>(sPanel1, "sCheckBox2");
    sCheckBox3 = named<QCheckBox>(sPanel1, "sCheckBox3");
    sCheckBox4 = named<QCheckBox>(sPanel1, "sCheckBox4");
    sCheckBox1->setText(QStringLiteral("朗读发音"));
    sCheckBox2->setText(QStringLiteral("声音提示"));
    sCheckBox3->setText(QStringLiteral("图标提示"));
    sCheckBox4->setText(QStringLiteral("不限时间"));
    boxes->addWidget(sCheckBox1, 0, 0);
    boxes->addWidget(sCheckBox2, 0, 1);
    boxes->addWidget(sCheckBox3, 1, 0);
    boxes->addWidget(sCheckBox4, 1, 1);
    row->addLayout(boxes);

    auto* speed = new QVBoxLayout;
    speed->addWidget(new QLabel(QStringLiteral("朗读速度"), sPanel1));
    sTrackBar1 = named<QSlider>(sPanel1, "sTrackBar1");
    sTrackBar1->setOrientation(Qt::Horizontal);
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setMinimumWidth(140);
    speed->addWidget(sTrackBar1);
    row->addLayout(speed);

    auto* lesson = new QVBoxLayout;
    auto* lessonRow = new QHBoxLayout;
    lessonRow->addWidget(new QLabel(QStringLiteral("学习课程:"), sPanel1));
    SelLessonLabel = named<QLabel>(sPanel1, "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setStyleSheet(QStringLiteral("color: #1a55c0; text-decoration: underline;"));
    SelLessonLabel->setMinimumWidth(160);
    lessonRow->addWidget(SelLessonLabel, 1);
    lesson->addLayout(lessonRow);
    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->addWidget(new QLabel(QStringLiteral("计    时:"), sPanel1));
    sGauge1 = named<QProgressBar>(sPanel1, "sGauge1");
    sGauge1->setFormat(QStringLiteral("%p%"));
    sGauge1->setMinimumWidth(200);
    gaugeRow->addWidget(sGauge1, 1);
    lesson->addLayout(gaugeRow);
    row->addLayout(lesson, 1);
}

void GameTopBar::attach(GameFlow& flow, ModuleFrame& frame, Dialogs& dialogs) {
    frame_ = &frame;
    dialogs_ = &dialogs;
    SelLessonLabel->installEventFilter(this);
    connect(sCheckBox1, &QCheckBox::clicked, &flow, &GameFlow::setSpeak);
    connect(sCheckBox2, &QCheckBox::clicked, &flow, &GameFlow::setSoundTS);
    connect(sCheckBox3, &QCheckBox::clicked, &flow, &GameFlow::setIcons);
    connect(sCheckBox4, &QCheckBox::clicked, &flow, &GameFlow::setNoLimit);
    connect(sTrackBar1, &QSlider::valueChanged, &flow, &GameFlow::setSpeed);
    connect(&flow, &GameFlow::lessonShown, this, [this](const QString& lesson) {
        SelLessonLabel->setText(lesson);
        SelLessonLabel->setToolTip(lesson);
    });
    connect(&flow, &GameFlow::optionsShown, this, [this](bool speak, bool sound, bool icons, int speed) {
        sCheckBox1->setChecked(speak);
        sCheckBox2->setChecked(sound);
        sCheckBox3->setChecked(icons);
        const QSignalBlocker block(sTrackBar1);
        sTrackBar1->setValue(speed);
    });
    connect(&flow, &GameFlow::noLimitShown, this, [this](bool checked, bool enabled) {
        sCheckBox4->setChecked(checked);
        sCheckBox4->setEnabled(enabled);
    });
    connect(&flow, &GameFlow::gaugeShown, this, [this](int maximum, int progress) {
        sGauge1->setRange(0, maximum);
        sGauge1->setValue(progress);
    });
}

void GameTopBar::showHint(Dialogs& dialogs, QWidget* parent) const {
    ShowCourseHint(dialogs, SelLessonLabel, parent);
}

bool GameTopBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SelLessonLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && frame_) {
        dialogs_->hideBalloon();
        if (frame_->host()) frame_->host()->popupCatalogue(CatalogueKind::Word, QCursor::pos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv::games
