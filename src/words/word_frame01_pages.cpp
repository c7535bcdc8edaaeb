#include "word_frame01_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/glyph_icon.h"
#include "app/recorder_panel.h"
#include "words/drill_queue.h"
#include "words/header_options.h"
#include "words/header_view.h"
#include "words/page_widgets.h"

namespace qv::words {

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
    g->addWidget(SelLessonLabel, 1, 4, 1, 3);
    auto* position = new QHBoxLayout;
    sLabel8 = label(sPanel1, QStringLiteral("sLabel8"), QStringLiteral("当前位置:"));
    position->addWidget(sLabel8);
    position->addWidget(LearnPositionLabel, 1);
    g->addLayout(position, 1, 7);
    g->setColumnStretch(7, 1);
}

void HeaderPanel::show(const HeaderView& h) {
    const QSignalBlocker b1(sSpinEdit1), b2(sSpinEdit2), b3(sSpinEdit3);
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

void HeaderPanel::wire(HeaderOptions& options) {
    QObject::connect(sSpinEdit1, &QSpinBox::valueChanged, &options, &HeaderOptions::setForeignCount);
    QObject::connect(sSpinEdit2, &QSpinBox::valueChanged, &options, &HeaderOptions::setChineseCount);
    QObject::connect(sSpinEdit3, &QSpinBox::valueChanged, &options, &HeaderOptions::setPauseSeconds);
    QObject::connect(sCheckBox1, &QCheckBox::clicked, &options, &HeaderOptions::setSpeakChinese);
    QObject::connect(sCheckBox2, &QCheckBox::clicked, &options, &HeaderOptions::setRandomOrder);
    QObject::connect(sCheckBox3, &QCheckBox::clicked, &options, &HeaderOptions::setMute);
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
    LL_DispLabel = label(LL_Panel1, QStringLiteral("LL_DispLabel"));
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

void BrowsePage::layoutGridColumns() {
    if (!DBGridEh1->model()) return;
    const double room = DBGridEh1->width() - 57;
    for (int c = 0; c < shares.size(); ++c)
        DBGridEh1->setColumnWidth(c, int(std::nearbyint(room * shares[c])));
}

void ReadAfterPage::build(QWidget* page) {
    auto* row = new QHBoxLayout(page);
    GD_MiddlePanel = panel(page, QStringLiteral("GD_MiddlePanel"));
    auto* mid = new QVBoxLayout(GD_MiddlePanel);
    GD_YiXueLabel = label(GD_MiddlePanel, QStringLiteral("GD_YiXueLabel"));
    GD_WordPanel = panel(GD_MiddlePanel, QStringLiteral("GD_WordPanel"));
    auto* word = new QVBoxLayout(GD_WordPanel);
    GD_DispLabel = label(GD_WordPanel, QStringLiteral("GD_DispLabel"));
    GD_RomanLabel = label(GD_WordPanel, QStringLiteral("GD_RomanLabel"));
    Image1 = label(GD_WordPanel, QStringLiteral("Image1"));
    Image1->setPixmap(mark(QStringLiteral("✓"), QColor(0x2E, 0x9E, 0x4A)));
    Image1->hide();
    for (QLabel* l : {GD_DispLabel, GD_RomanLabel, Image1}) {
        l->setAlignment(Qt::AlignCenter);
        word->addWidget(l);
    }
    GD_MeaningPanel = panel(GD_MiddlePanel, QStringLiteral("GD_MeaningPanel"));
    auto* meaning = new QVBoxLayout(GD_MeaningPanel);
    GD_ChineseLabel = label(GD_MeaningPanel, QStringLiteral("GD_ChineseLabel"));
    GD_ChineseLabel->setAlignment(Qt::AlignCenter);
    GD_ChineseLabel->setWordWrap(true);
    meaning->addWidget(GD_ChineseLabel);
    GD_WeiXueLabel = label(GD_MiddlePanel, QStringLiteral("GD_WeiXueLabel"));
    for (QLabel* l : {GD_YiXueLabel, GD_WeiXueLabel}) l->setAlignment(Qt::AlignCenter);
    auto* nav = new QHBoxLayout;
    GD_JSLabel = label(GD_MiddlePanel, QStringLiteral("GD_JSLabel"));
    sSpeedButton15 = toolButton(GD_MiddlePanel, QStringLiteral("sSpeedButton15"), QStringLiteral("◀"),
                                QStringLiteral("上一个"));
    sSpeedButton15->setEnabled(false);
    sSpeedButton16 = toolButton(GD_MiddlePanel, QStringLiteral("sSpeedButton16"), QStringLiteral("▶"),
                                QStringLiteral("下一个"));
    sSpeedButton17 = toolButton(GD_MiddlePanel, QStringLiteral("sSpeedButton17"), QStringLiteral("✓"),
                                QStringLiteral("标记，已跟读"));
    sSpeedButton18 = toolButton(GD_MiddlePanel, QStringLiteral("sSpeedButton18"), QStringLiteral("发 音"));
    nav->addWidget(GD_JSLabel);
    nav->addStretch(1);
    for (QToolButton* b : {sSpeedButton15, sSpeedButton16, sSpeedButton17, sSpeedButton18}) nav->addWidget(b);
    mid->addWidget(GD_YiXueLabel);
    mid->addWidget(GD_WordPanel);
    mid->addWidget(GD_MeaningPanel);
    mid->addWidget(GD_WeiXueLabel);
    mid->addStretch(1);
    mid->addLayout(nav);

    GD_RecordPanel = new RecorderPanel(QStringLiteral("sSpeedButton13"), QStringLiteral("sSpeedButton14"), page);
    row->addWidget(GD_MiddlePanel, 1);
    row->addWidget(GD_RecordPanel);
}

void ReadAfterPage::layoutPanels() {
    const int h = int(std::nearbyint(GD_MiddlePanel->height() * 0.35));
    GD_WordPanel->setFixedHeight(h);
    GD_MeaningPanel->setFixedHeight(h);
}

void ReadAfterPage::clear() {
    for (QLabel* l : {GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_YiXueLabel, GD_WeiXueLabel})
        l->clear();
}

void DrillPage::build(QWidget* page, bool judge) {
    const QString prefix = judge ? QStringLiteral("ZC_") : QStringLiteral("PX_");
    auto* col = new QVBoxLayout(page);
    auto* optionRow = new QHBoxLayout;
    auto* group = new QButtonGroup(page);
    const QString captions[] = {QStringLiteral("单词认知"), QStringLiteral("词义认知"),
                                QStringLiteral("听力认知")};
    for (int i = 0; i < 3; ++i) {
        options[i] =
            named(new QRadioButton(captions[i], page), prefix + QStringLiteral("sRadioButton%1").arg(i + 1));
        group->addButton(options[i]);
        optionRow->addWidget(options[i]);
    }
    optionRow->addStretch(1);
    JSLabel = label(page, prefix + QStringLiteral("JSLabel"), QStringLiteral("完成:"));
    RecCount_Label = label(page, prefix + QStringLiteral("RecCount_Label"), QStringLiteral("总共:"));
    optionRow->addWidget(JSLabel);
    optionRow->addWidget(RecCount_Label);
    col->addLayout(optionRow);
    DispLabel = keepRoom(label(page, prefix + QStringLiteral("DispLabel")));
    RomanLabel = keepRoom(label(page, prefix + QStringLiteral("RomanLabel")));
    ChineseLabel = keepRoom(label(page, prefix + QStringLiteral("ChineseLabel")));
    for (QLabel* l : {DispLabel, RomanLabel, ChineseLabel}) col->addWidget(l, 1);
    auto* answerRow = new QHBoxLayout;
    speakButton =
        toolButton(page, judge ? QStringLiteral("sSpeedButton11") : QStringLiteral("sSpeedButton12"),
                   QStringLiteral("发 音"));
    if (judge) {
        sLabel7 = label(page, QStringLiteral("sLabel7"));
        col->addWidget(sLabel7);
        sPageControl2 = named(new QStackedWidget(page), QStringLiteral("sPageControl2"));
        // Sub-page 0: 记 得 / 不记得; 1: 正 确 / 错 误; 2: 下一个.
        const QList<QList<const char*>> subs = {{"记 得", "不记得"}, {"正 确", "错 误"}, {"下一个"}};
        int n = 0;
        for (const QList<const char*>& captionsOfSub : subs) {
            auto* sub = new QWidget(sPageControl2);
            auto* lay = new QHBoxLayout(sub);
            for (const char* caption : captionsOfSub) {
                answers[n] =
                    toolButton(sub, QStringLiteral("sSpeedButton%1").arg(n + 6), QString::fromUtf8(caption));
                lay->addWidget(answers[n++]);
            }
            sPageControl2->addWidget(sub);
        }
        answerRow->addWidget(sPageControl2, 1);
    } else {
        sEdit1 = named(new QLineEdit(page), QStringLiteral("sEdit1"));
        sEdit1->setAccessibleName(QStringLiteral("拼写"));
        Image2 = label(page, QStringLiteral("Image2"));
        Image2->setFixedSize(52, 52);
        Image_OK = label(page, QStringLiteral("Image_OK"));
        Image_OK->setPixmap(mark(QStringLiteral("✓"), QColor(0x2E, 0x9E, 0x4A)));
        Image_OK->hide();
        Image_NO = label(page, QStringLiteral("Image_NO"));
        Image_NO->setPixmap(mark(QStringLiteral("✗"), QColor(0xC8, 0x2E, 0x2E)));
        Image_NO->hide();
        answerRow->addWidget(sEdit1, 1);
        answerRow->addWidget(Image2);
    }
    answerRow->addWidget(speakButton);
    col->addLayout(answerRow);
}

void DrillPage::setVisibility(int option) {
    const DrillVisibility v = VisibilityForOption(option);
    DispLabel->setVisible(v.word);
    RomanLabel->setVisible(v.phonetic);
    ChineseLabel->setVisible(v.meaning);
}

void DrillPage::revealAll() {
    for (QLabel* l : {DispLabel, RomanLabel, ChineseLabel}) l->setVisible(true);
}

void DrillPage::clear() {
    for (QLabel* l : {DispLabel, RomanLabel, ChineseLabel}) l->clear();
    if (Image2) Image2->clear();
    if (sEdit1) sEdit1->clear();
}

void DrillPage::showCounters(int done, int total) {
    JSLabel->setText(QStringLiteral("完成:") + QString::number(done));
    RecCount_Label->setText(QStringLiteral("总共:") + QString::number(total));
}

}  // namespace qv::words
