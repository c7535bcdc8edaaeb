/*
 * Builds the voice repeat page and carries signals between its widgets and flow_, which holds the
 * lesson, the row and the settings. A click or toggle goes straight to a slot of flow_; what
 * changed comes back through contentShown, lessonShown, itemShown and stepsShown, whose handlers
 * update the content choice, the lesson name, the item and the buttons. The constructor runs
 * build() before wire(), because wire() connects widgets that build() creates. StartModule()
 * prepares the header and the recorder before it starts the flow, and LeaveModule() ends it.
 */
#include "voice_repeat_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/lesson_label.h"
#include "app/module_host.h"
#include "app/shell_state.h"
#include "app/system_settings.h"
#include "app/widgets/page_widgets.h"
#include "app/widgets/recorder_panel.h"
#include "lesson/header_view.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv {

using namespace pages;
using lesson::LessonContent;

TVoiceRepeatFrame::TVoiceRepeatFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(parent), s_(services), flow_(services, this) {
    build();
    wire();
}

void TVoiceRepeatFrame::build() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    // Creates the header's widgets, so it has to come before the hide() calls and before sPanel1
    // is put into the layout.
    header_.build(this);
    // The module has no learning position to show.
    header_.LearnPositionLabel->hide();
    header_.sLabel8->hide();
    v->addWidget(header_.sPanel1);

    auto* contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(8, 0, 8, 0);
    sRadioButton1 = named(new QRadioButton(QStringLiteral("单词"), this), QStringLiteral("sRadioButton1"));
    sRadioButton2 = named(new QRadioButton(QStringLiteral("课文"), this), QStringLiteral("sRadioButton2"));
    // The group is exclusive: checking one button unchecks the other, so both emit toggled on a
    // switch.
    auto* group = new QButtonGroup(this);
    group->addButton(sRadioButton1);
    group->addButton(sRadioButton2);
    contentRow->addWidget(label(this, QStringLiteral("sLabel7"), QStringLiteral("学习内容:")));
    contentRow->addWidget(sRadioButton1);
    contentRow->addWidget(sRadioButton2);
    contentRow->addStretch(1);
    v->addLayout(contentRow);

    auto* row = new QHBoxLayout;
    FD_ItemPanel = panel(this, QStringLiteral("FD_ItemPanel"));
    auto* mid = new QVBoxLayout(FD_ItemPanel);
    FD_WordPanel = panel(FD_ItemPanel, QStringLiteral("FD_WordPanel"));
    FD_MeaningPanel = panel(FD_ItemPanel, QStringLiteral("FD_MeaningPanel"));
    FD_DispLabel = label(FD_WordPanel, QStringLiteral("FD_DispLabel"));
    FD_RomanLabel = label(FD_WordPanel, QStringLiteral("FD_RomanLabel"));
    FD_ChineseLabel = label(FD_MeaningPanel, QStringLiteral("FD_ChineseLabel"));
    auto* word = new QVBoxLayout(FD_WordPanel);
    word->addWidget(FD_DispLabel, 2);
    word->addWidget(FD_RomanLabel, 1);
    auto* meaning = new QVBoxLayout(FD_MeaningPanel);
    meaning->addWidget(FD_ChineseLabel);
    for (QLabel* l : {FD_DispLabel, FD_RomanLabel, FD_ChineseLabel}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    FD_JSPanel = label(FD_ItemPanel, QStringLiteral("FD_JSPanel"));
    FD_JSPanel->setAlignment(Qt::AlignCenter);
    FD_JSPanel->setMinimumWidth(90);
    sSpeedButton11 = toolButton(FD_ItemPanel, QStringLiteral("sSpeedButton11"), QStringLiteral("发 音"));
    sSpeedButton3 = toolButton(FD_ItemPanel, QStringLiteral("sSpeedButton3"), QStringLiteral("上一个"));
    sSpeedButton4 = toolButton(FD_ItemPanel, QStringLiteral("sSpeedButton4"), QStringLiteral("下一个"));
    auto* nav = new QHBoxLayout;
    nav->addWidget(FD_JSPanel);
    nav->addStretch(1);
    for (QToolButton* b : {sSpeedButton11, sSpeedButton3, sSpeedButton4}) nav->addWidget(b);
    mid->addWidget(FD_WordPanel);
    mid->addWidget(FD_MeaningPanel);
    // eventFilter() gives the two text panels fixed heights; this stretch takes up what is left
    // and keeps the button row at the bottom.
    mid->addStretch(1);
    mid->addLayout(nav);
    // The resizes of this child panel reach the frame only through the filter. It is installed
    // after both text panels exist, since eventFilter() uses their pointers without a check.
    FD_ItemPanel->installEventFilter(this);

    recorder_ = new RecorderPanel(QStringLiteral("sSpeedButton1"), QStringLiteral("sSpeedButton2"), this);
    // With stretch 1 against 0, extra width goes to the item panel while the recorder keeps its
    // own.
    row->addWidget(FD_ItemPanel, 1);
    row->addWidget(recorder_);
    v->addLayout(row, 1);
}

void TVoiceRepeatFrame::wire() {
    using Flow = sentences::VoiceRepeat;
    // The catalogue is asked for at the moment of the click, so it follows the content studied
    // then. Without a host the click does nothing.
    WatchLessonLabel(header_.SelLessonLabel, s_.dialogs, [this] {
        if (host()) host()->popupCatalogue(flow_.catalogue(), QCursor::pos());
    });
    // Choosing the other content toggles both buttons, one off and one on; testing `on` lets just
    // one chooseContent() through.
    connect(sRadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) flow_.chooseContent(lesson::LessonContent::Words);
    });
    connect(sRadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) flow_.chooseContent(lesson::LessonContent::Sentences);
    });
    connect(header_.sCheckBox2, &QCheckBox::toggled, &flow_, &Flow::setRandomOrder);
    connect(header_.sTrackBar1, &QSlider::valueChanged, &flow_, &Flow::setSpeed);
    connect(sSpeedButton11, &QToolButton::clicked, &flow_, &Flow::pronounce);
    connect(sSpeedButton3, &QToolButton::clicked, &flow_, &Flow::prior);
    connect(sSpeedButton4, &QToolButton::clicked, &flow_, &Flow::next);

    // This change comes from the flow, so the buttons must follow silently: without the blockers
    // setChecked() would emit toggled and call chooseContent() again. Both are blocked because
    // both may change state. The group still unchecks the other button, as it doesn't depend on
    // the signal.
    connect(&flow_, &Flow::contentShown, this, [this](lesson::LessonContent content) {
        const QSignalBlocker b1(sRadioButton1), b2(sRadioButton2);
        (content == lesson::LessonContent::Sentences ? sRadioButton2 : sRadioButton1)->setChecked(true);
    });
    connect(&flow_, &Flow::lessonShown, this, [this](const QString& lesson) {
        header_.SelLessonLabel->setText(lesson);
        header_.SelLessonLabel->setToolTip(lesson);
    });
    connect(&flow_, &Flow::itemShown, this, &TVoiceRepeatFrame::showItem);
    connect(&flow_, &Flow::stepsShown, this, &TVoiceRepeatFrame::showSteps);
    connect(&flow_, &Flow::hintDue, this,
            [this] { ShowCourseHint(s_.dialogs, header_.SelLessonLabel, this); });
}

void TVoiceRepeatFrame::StartModule() {
    header_.sLabel2->setText(QStringLiteral("英语发音次数:"));
    recorder_->start(s_.recorder, s_.dialogs);
    ApplyScheme(ColorScheme::byIndex(SystemSettings(s_.settings).skinColor()));
    header_.showSpeed(s_.shell.speechRate);
    // The repetition options belong to the automatic modules: shown, but not for changing here.
    lesson::HeaderView h;
    h.randomOrder = flow_.settings().randomOrder();
    h.countsEnabled = h.speakChineseEnabled = h.muteEnabled = false;
    header_.show(h);
    flow_.StartModule();
    // Runs after flow_.StartModule() and so overrides steps shown during that call: prior, next,
    // pronounce and record stay disabled until the next stepsShown.
    showSteps({});
    applyFonts();
}

void TVoiceRepeatFrame::LeaveModule() {
    flow_.Leave();
}

std::optional<CourseChoice> TVoiceRepeatFrame::currentCourse(CatalogueKind kind) const {
    return flow_.currentCourse(kind);
}

// Nothing is painted here; the new lesson name and item reach the page through lessonShown and
// itemShown.
void TVoiceRepeatFrame::CourseChosen(CatalogueKind kind, const CourseChoice& choice) {
    flow_.chooseCourse(kind, choice);
}

void TVoiceRepeatFrame::ApplyScheme(const ColorScheme& scheme) {
    // A new scheme re-polishes every widget; the display fonts must stay as they are.
    applyFonts();
    recorder_->applyScheme(scheme);
}

// Sets the fonts directly on the labels, so it can run only after build(). The phonetic line has a
// font of its own because it shows IPA signs.
void TVoiceRepeatFrame::applyFonts() {
    FD_DispLabel->setFont(designFont(QStringLiteral("QvTahoma"), 30, true));
    FD_RomanLabel->setFont(designFont(QStringLiteral("QvFrench Phonetic"), 22));
    FD_ChineseLabel->setFont(designFont(QStringLiteral("宋体"), 22));
}

// Row 3 of 20 reads "3/20". For a lesson without rows the flow sends row 0 and an empty view,
// which clears the three texts left from the item before.
void TVoiceRepeatFrame::showItem(const sentences::RepeatItemView& item, int row, int count) {
    FD_DispLabel->setText(item.text);
    FD_RomanLabel->setText(item.phonetic);
    FD_ChineseLabel->setText(item.meaning);
    FD_JSPanel->setText(QStringLiteral("%1/%2").arg(row).arg(count));
}

// Pronouncing and recording share `item`, as both need something on display. A default RepeatSteps
// is all false and switches off all four controls.
void TVoiceRepeatFrame::showSteps(const sentences::RepeatSteps& steps) {
    sSpeedButton3->setEnabled(steps.prior);
    sSpeedButton4->setEnabled(steps.next);
    sSpeedButton11->setEnabled(steps.item);
    recorder_->setRecordEnabled(steps.item);
}

bool TVoiceRepeatFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FD_ItemPanel && event->type() == QEvent::Resize) {
        // The two text panels take 34 % of the item panel's height each.
        const int h = int(std::lround(FD_ItemPanel->height() * 0.34));
        // Fixed heights keep the panels from jumping when a longer text comes up. A panel 300 high
        // gives 102 to each, which leaves 96 for margins, spacing and the button row.
        FD_WordPanel->setFixedHeight(h);
        FD_MeaningPanel->setFixedHeight(h);
    }
    // The filter only watches: passing the event on, instead of returning true, lets the panel
    // still receive its own resize.
    return ModuleFrame::eventFilter(watched, event);
}

void TVoiceRepeatFrame::resizeEvent(QResizeEvent* event) {
    // An open balloon is taken down first, since the resize can move the lesson label at which the
    // course hint is shown.
    s_.dialogs.hideBalloon();
    ModuleFrame::resizeEvent(event);
}

}  // namespace qv
