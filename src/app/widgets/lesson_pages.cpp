#include "lesson_pages.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/course_catalogue.h"
#include "app/glyph_icon.h"
#include "app/level_tag.h"
#include "app/widgets/page_widgets.h"
#include "lesson/header_options.h"
#include "lesson/header_view.h"

namespace qv {

using namespace pages;

void HeaderPanel::build(QWidget* parent, const QString& muteName) {
    sPanel1 = panel(parent, QStringLiteral("sPanel1"));
    sPanel1->setFixedHeight(80);
    auto* g = new QGridLayout(sPanel1);
    g->setContentsMargins(8, 4, 8, 4);
    sLabel2 = label(sPanel1, QStringLiteral("sLabel2"), QStringLiteral("外语发音次数:"));
    sSpinEdit1 = countSpin(sPanel1, QStringLiteral("sSpinEdit1"), 99);
    sSpinEdit2 = countSpin(sPanel1, QStringLiteral("sSpinEdit2"), 99);
    sSpinEdit3 = countSpin(sPanel1, QStringLiteral("sSpinEdit3"), 9);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("汉语发音"), sPanel1), QStringLiteral("sCheckBox1"));
    sCheckBox2 = named(new QCheckBox(QStringLiteral("随机顺序"), sPanel1), QStringLiteral("sCheckBox2"));
    sCheckBox3 = named(new QCheckBox(QStringLiteral("关闭声音"), sPanel1), muteName);
    sTrackBar1 = named(new QSlider(Qt::Horizontal, sPanel1), QStringLiteral("sTrackBar1"));
    sTrackBar1->setTickInterval(5);
    sTrackBar1->setTickPosition(QSlider::TicksBelow);
    sTrackBar1->setAccessibleName(QStringLiteral("朗读速度"));
    SelLessonLabel = label(sPanel1, QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    // The lesson name takes the room that is left and never pushes the other controls aside.
    SelLessonLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LearnPositionLabel = label(sPanel1, QStringLiteral("LearnPositionLabel"));

    g->addWidget(sLabel2, 0, 0);
    g->addWidget(sSpinEdit1, 0, 1);
    g->addWidget(label(sPanel1, QStringLiteral("sLabel3"), QStringLiteral("汉语发音次数:")), 0, 2);
    g->addWidget(sSpinEdit2, 0, 3);
    g->addWidget(label(sPanel1, QStringLiteral("sLabel4"), QStringLiteral("朗读间隔时间:")), 0, 4);
    g->addWidget(sSpinEdit3, 0, 5);
    g->addWidget(label(sPanel1, QStringLiteral("sLabel5"), QStringLiteral("朗读速度")), 0, 6);
    g->addWidget(sTrackBar1, 0, 7);
    g->addWidget(sCheckBox1, 1, 0);
    g->addWidget(sCheckBox2, 1, 1);
    g->addWidget(sCheckBox3, 1, 2);
    g->addWidget(label(sPanel1, QStringLiteral("sLabel6"), QStringLiteral("学习课程:")), 1, 3);
    LevelTag = MakeLevelTag(sPanel1, QStringLiteral("LevelTag"));
    auto* lesson = new QHBoxLayout;
    lesson->addWidget(LevelTag);
    lesson->addWidget(SelLessonLabel, 1);
    g->addLayout(lesson, 1, 4, 1, 3);
    auto* position = new QHBoxLayout;
    sLabel8 = label(sPanel1, QStringLiteral("sLabel8"), QStringLiteral("当前位置:"));
    position->addWidget(sLabel8);
    position->addWidget(LearnPositionLabel, 1);
    g->addLayout(position, 1, 7);
    g->setColumnStretch(7, 1);
}

void HeaderPanel::showLesson(const QString& lesson, const QString& book, const QString& level) {
    SelLessonLabel->setText(lesson);
    SelLessonLabel->setToolTip(book.isEmpty() ? lesson
                                              : BookWithLevel(book, {{book, level}}) + '\n' + lesson);
    ShowLevel(LevelTag, level);
}

void HeaderPanel::show(const lesson::HeaderView& h) {
    const QSignalBlocker b1(sSpinEdit1), b2(sSpinEdit2), b3(sSpinEdit3), b4(sCheckBox1), b5(sCheckBox2),
        b6(sCheckBox3);
    sSpinEdit1->setValue(h.foreignCount);
    sSpinEdit2->setValue(h.chineseCount);
    sSpinEdit3->setValue(h.pauseSeconds);
    for (QSpinBox* e : {sSpinEdit1, sSpinEdit2, sSpinEdit3}) e->setEnabled(h.countsEnabled);
    sCheckBox1->setChecked(h.speakChinese);
    sCheckBox1->setEnabled(h.speakChineseEnabled);
    sCheckBox2->setChecked(h.randomOrder);
    sCheckBox3->setChecked(h.mute);
    sCheckBox3->setEnabled(h.muteEnabled);
}

void HeaderPanel::showSpeed(int rate) {
    const QSignalBlocker block(sTrackBar1);
    sTrackBar1->setRange(-50, 50);
    sTrackBar1->setValue(rate);
}

void HeaderPanel::wire(lesson::HeaderOptions& options) {
    QObject::connect(sSpinEdit1, &QSpinBox::valueChanged, &options, &lesson::HeaderOptions::setForeignCount);
    QObject::connect(sSpinEdit2, &QSpinBox::valueChanged, &options, &lesson::HeaderOptions::setChineseCount);
    QObject::connect(sSpinEdit3, &QSpinBox::valueChanged, &options, &lesson::HeaderOptions::setPauseSeconds);
    // toggled, not clicked: a box turned by the keyboard or by assistive technology counts too; the
    // module's own filling (show()) is silent.
    QObject::connect(sCheckBox1, &QCheckBox::toggled, &options, &lesson::HeaderOptions::setSpeakChinese);
    QObject::connect(sCheckBox2, &QCheckBox::toggled, &options, &lesson::HeaderOptions::setRandomOrder);
    QObject::connect(sCheckBox3, &QCheckBox::toggled, &options, &lesson::HeaderOptions::setMute);
}

void ModeBar::build(QWidget* parent, const QStringList& captions) {
    sPanel2 = panel(parent, QStringLiteral("sPanel2"));
    auto* row = new QHBoxLayout(sPanel2);
    row->setContentsMargins(8, 2, 8, 2);
    for (int i = 0; i < captions.size(); ++i) {
        QToolButton* b = toolButton(sPanel2, QStringLiteral("sSpeedButton%1").arg(i + 1), captions[i]);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        b->setMinimumWidth(150);
        setImage(b, 0);
        buttons << b;
        row->addWidget(b);
    }
    row->addStretch(1);
}

void ModeBar::setImage(QToolButton* button, int image) {
    static const char* const glyphs[] = {"○", "▶", "✓"};
    static const QColor colors[] = {QColor(0x9A, 0x9A, 0x9A), QColor(0x2E, 0x6F, 0xC8),
                                    QColor(0x2E, 0x9E, 0x4A)};
    image = qBound(0, image, 2);
    button->setIcon(GlyphIcon(QString::fromUtf8(glyphs[image]), colors[image], 24));
    button->setProperty("imageIndex", image);
}

void BrowsePage::build(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    LL_Panel1 = panel(page, QStringLiteral("LL_Panel1"));
    LL_Panel2 = panel(page, QStringLiteral("LL_Panel2"));
    LL_DispLabel = wordLabel(LL_Panel1, QStringLiteral("LL_DispLabel"));
    LL_ChineseLabel = label(LL_Panel2, QStringLiteral("LL_ChineseLabel"));
    for (auto [p, l] : {std::pair{LL_Panel1, LL_DispLabel}, std::pair{LL_Panel2, LL_ChineseLabel}}) {
        auto* lay = new QVBoxLayout(p);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setToolTip(QStringLiteral("双击全屏模式"));
        lay->addWidget(l);
    }
    col->addWidget(LL_Panel1);
    col->addWidget(LL_Panel2);
    notes.build(page, QStringLiteral("LL_"));
    col->addWidget(notes.panel);

    auto* buttons = new QHBoxLayout;
    LL_JSPanel = label(page, QStringLiteral("LL_JSPanel"));
    LL_JSPanel->setMinimumWidth(80);
    LL_JSPanel->setAlignment(Qt::AlignCenter);
    LL_JSPanel->setFrameShape(QFrame::StyledPanel);
    sBitBtn1 = bitButton(page, QStringLiteral("sBitBtn1"), QStringLiteral("播 放"));
    sBitBtn2 = bitButton(page, QStringLiteral("sBitBtn2"), QStringLiteral("暂 停"));
    sBitBtn2->hide();
    sBitBtn3 = bitButton(page, QStringLiteral("sBitBtn3"), QStringLiteral("停 止"));
    sBitBtn4 = bitButton(page, QStringLiteral("sBitBtn4"), QStringLiteral("上一个"));
    sBitBtn5 = bitButton(page, QStringLiteral("sBitBtn5"), QStringLiteral("下一个"));
    sSpeedButton5 = toolButton(page, QStringLiteral("sSpeedButton5"), QStringLiteral("全屏"));
    sBitBtn6 = bitButton(page, QStringLiteral("sBitBtn6"), QStringLiteral("存到用户词库"));
    buttons->addWidget(LL_JSPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5,
                                                      sSpeedButton5, sBitBtn6})
        buttons->addWidget(w);
    buttons->addStretch(1);
    col->addLayout(buttons);

    DBGridEh1 = named(new QTableView(page), QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(DBGridEh1, 1);
}

void WordNotesPanel::build(QWidget* parent, const QString& prefix) {
    panel = pages::panel(parent, prefix + QStringLiteral("ExamplePanel"));
    auto* row = new QHBoxLayout(panel);
    auto* texts = new QVBoxLayout;
    formsLabel = label(panel, prefix + QStringLiteral("FormsLabel"));
    formsLabel->setWordWrap(true);
    formsLabel->setTextFormat(Qt::PlainText);
    exampleLabel = label(panel, prefix + QStringLiteral("ExampleLabel"));
    exampleLabel->setWordWrap(true);
    exampleLabel->setTextFormat(Qt::PlainText);
    texts->addWidget(formsLabel);
    texts->addWidget(exampleLabel);
    button = bitButton(panel, prefix + QStringLiteral("ExampleButton"), QStringLiteral("听例句"));
    button->setToolTip(QStringLiteral("朗读例句"));
    row->addLayout(texts, 1);
    row->addWidget(button, 0, Qt::AlignVCenter);
    panel->hide();
}

void WordNotesPanel::show(const QString& forms, const QString& sentence, const QString& translation) {
    formsLabel->setText(forms);
    formsLabel->setVisible(!forms.isEmpty());
    exampleLabel->setText(sentence.isEmpty() ? QString()
                                             : QStringLiteral("例句：%1\n%2").arg(sentence, translation));
    exampleLabel->setVisible(!sentence.isEmpty());
    button->setVisible(!sentence.isEmpty());
    panel->setVisible(!forms.isEmpty() || !sentence.isEmpty());
}

void WordNotesPanel::setKeepRoom(bool on) {
    // Room for the forms line and the two lines of the example; an empty panel is hidden (no
    // bare frame under the page) but its room stays.
    // Measured on text of both scripts, whose fallback fonts set the lines' height.
    const QFontMetrics fm = exampleLabel->fontMetrics();
    const auto height = [&fm](const QString& text) {
        return fm.boundingRect(QRect(0, 0, 4096, 4096), 0, text).height();
    };
    const QMargins m = panel->layout()->contentsMargins();
    const int spacing = qMax(0, panel->layout()->itemAt(0)->layout()->spacing());
    panel->setMinimumHeight(on ? height(QStringLiteral("复数 Ag")) + spacing +
                                     height(QStringLiteral("例句：Ag\n汉语")) + m.top() + m.bottom() +
                                     2 * panel->frameWidth()
                               : 0);
    QSizePolicy policy = panel->sizePolicy();
    policy.setRetainSizeWhenHidden(on);
    panel->setSizePolicy(policy);
}

void BrowsePage::layoutGridColumns() {
    if (!DBGridEh1->model()) return;
    const double room = DBGridEh1->width() - 57;
    for (int c = 0; c < shares.size(); ++c)
        DBGridEh1->setColumnWidth(c, int(std::nearbyint(room * shares[c])));
}

bool BrowsePage::filterEvent(QObject* watched, QEvent* event, const std::function<void()>& showFullScreen) {
    switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (watched == LL_DispLabel || watched == LL_ChineseLabel || watched == LL_Panel1 ||
                watched == LL_Panel2) {
                showFullScreen();
                return true;
            }
            break;
        case QEvent::Resize:
            if (watched == DBGridEh1) layoutGridColumns();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace qv
