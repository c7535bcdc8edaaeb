// The controls of the word first-memorization frame, under the names the rest of the program uses.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/glyph_icon.h"
#include "data/dataset_model.h"
#include "data/query.h"
#include "platform/fonts.h"
#include "word_frame01.h"
#include "words/drill_queue.h"
#include "words/unfinished_store.h"
#include "words/word_grid_model.h"

namespace qv {

namespace {

// Hands the pointer back with its own type, so a widget can be created, named and stored in a
// member in one expression. The name is read as Latin-1, so pass plain ASCII; Chinese text belongs
// in captions.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// The parent owns the label and deletes it. The text may be left out for labels that are filled
// while the module runs.
QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    return named(new QLabel(text, parent), name);
}

// The minimum of 72 by 30 pixels keeps a button with a single glyph, such as ◀, as large as its
// neighbours with short captions. An empty hint leaves the button without a tooltip of its own.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {}) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint);
    b->setMinimumSize(72, 30);
    return b;
}

QPushButton* bitButton(QWidget* parent, const char* name, const QString& text) {
    return named(new QPushButton(text, parent), name);
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// Drill labels that are hidden while the learner judges keep their room, so the page does not jump.
QLabel* keepRoom(QLabel* l) {
    // sizePolicy() returns a copy, so the changed policy has to be set back or the label would
    // still give up its room when hidden.
    QSizePolicy p = l->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    l->setSizePolicy(p);
    // With the room kept, centred and wrapped text lets a long meaning grow in lines instead of
    // widening the page.
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// Draws one glyph as a 48 by 48 pixmap, which fits inside the 52-pixel square that buildSpellPage
// fixes for Image2.
QPixmap mark(const QString& glyph, const QColor& color) {
    return GlyphIcon(glyph, color, 48).pixmap(48, 48);
}

}  // namespace

// The order in the body matters: the queries come first because queue_ and the grid's model are
// built on ABSQuery_Temp, then the header, the mode bar and the pages. applyFonts and the two
// layout methods use widgets of several pages, so they can run only once this has finished.
TWordFrame01::TWordFrame01(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("WordFrame01"), QStringLiteral("单词初记"), parent),
      s_(services),
      countdown_(services.clock) {
    ABSQuery_Temp = named(new data::Query(s_.session, this), "ABSQuery_Temp");
    ABSQuery_Word_01 = named(new data::Query(s_.session, this), "ABSQuery_Word_01");
    // One query object serves the queue, the afterScroll handler and the model made in
    // buildBrowsePage, so there is a single work table behind the drills and the grid.
    queue_ = std::make_unique<words::DrillQueue>(*ABSQuery_Temp);
    connect(ABSQuery_Temp, &data::Dataset::afterScroll, this, &TWordFrame01::afterScroll);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    buildHeader();
    buildModeBar();
    sPageControl1 = named(new QStackedWidget(this), "sPageControl1");
    // The position in this list is the page number used elsewhere: 0 browse, 1 read after, 2
    // judge, 3 spell, 4 empty. Inserting a page in the middle would shift the 2 and 3 that the
    // option buttons pass to optionClick.
    const char* const pageNames[] = {"sTabSheet1", "sTabSheet2", "sTabSheet3", "sTabSheet4", "sTabSheet5"};
    for (const char* name : pageNames) sPageControl1->addWidget(named(new QWidget(sPageControl1), name));
    buildBrowsePage(sPageControl1->widget(0));
    buildReadAfterPage(sPageControl1->widget(1));
    buildJudgePage(sPageControl1->widget(2));
    buildSpellPage(sPageControl1->widget(3));
    // The empty page shows until StartModule selects a mode.
    sPageControl1->setCurrentIndex(4);
    // The layout order is set here, apart from the build order. The stretch of 1 gives the pages
    // the height that the two bars leave over.
    root->addWidget(sPanel1);
    root->addWidget(sPanel2);
    root->addWidget(sPageControl1, 1);
    createTimers();
}

// Lays the settings out as a grid of two rows and eight columns: numbers and speed above, check
// boxes, lesson and position below.
void TWordFrame01::buildHeader() {
    sPanel1 = panel(this, "sPanel1");
    sPanel1->setFixedHeight(80);
    auto* g = new QGridLayout(sPanel1);
    g->setContentsMargins(8, 4, 8, 4);
    sLabel2 = label(sPanel1, "sLabel2", QStringLiteral("外语发音次数:"));
    // Makes a spin box that reports its own pointer, so one handler can serve the three boxes and
    // tell them apart.
    auto spin = [this](const char* name, int max) {
        auto* e = named(new QSpinBox(sPanel1), name);
        // The range is set before the signal is connected. A new spin box holds 0, the range lifts
        // it to 1, and that change would otherwise call spinEditChange while the header is still
        // half built.
        e->setRange(1, max);
        connect(e, &QSpinBox::valueChanged, this, [this, e] { spinEditChange(e); });
        return e;
    };
    // The two repeat counts go up to 99, while the pause between readings stops at 9. A value
    // below 1 cannot be entered in these boxes.
    sSpinEdit1 = spin("sSpinEdit1", 99);
    sSpinEdit2 = spin("sSpinEdit2", 99);
    sSpinEdit3 = spin("sSpinEdit3", 9);
    auto check = [this](const char* name, const QString& text) {
        auto* c = named(new QCheckBox(text, sPanel1), name);
        // clicked fires for the learner's action but not for setChecked, so code can load a stored
        // setting into the box without it coming back as a change.
        connect(c, &QCheckBox::clicked, this, [this, c] { checkBoxClick(c); });
        return c;
    };
    sCheckBox1 = check("sCheckBox1", QStringLiteral("汉语发音"));
    sCheckBox2 = check("sCheckBox2", QStringLiteral("随机顺序"));
    sCheckBox3 = check("sCheckBox3", QStringLiteral("关闭声音"));
    sTrackBar1 = named(new QSlider(Qt::Horizontal, sPanel1), "sTrackBar1");
    sTrackBar1->setTickInterval(5);
    sTrackBar1->setTickPosition(QSlider::TicksBelow);
    // Unlike clicked on the check boxes, valueChanged also fires when code moves the slider, so a
    // caller that must not trigger trackBarChange has to block the signal.
    connect(sTrackBar1, &QSlider::valueChanged, this, &TWordFrame01::trackBarChange);
    SelLessonLabel = label(sPanel1, "SelLessonLabel");
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are routed to the frame's eventFilter
    // instead.
    SelLessonLabel->installEventFilter(this);
    LearnPositionLabel = label(sPanel1, "LearnPositionLabel");

    g->addWidget(sLabel2, 0, 0);
    g->addWidget(sSpinEdit1, 0, 1);
    g->addWidget(label(sPanel1, "sLabel3", QStringLiteral("汉语发音次数:")), 0, 2);
    g->addWidget(sSpinEdit2, 0, 3);
    g->addWidget(label(sPanel1, "sLabel4", QStringLiteral("朗读间隔时间:")), 0, 4);
    g->addWidget(sSpinEdit3, 0, 5);
    g->addWidget(label(sPanel1, "sLabel5", QStringLiteral("朗读速度")), 0, 6);
    g->addWidget(sTrackBar1, 0, 7);
    g->addWidget(sCheckBox1, 1, 0);
    g->addWidget(sCheckBox2, 1, 1);
    g->addWidget(sCheckBox3, 1, 2);
    g->addWidget(label(sPanel1, "sLabel6", QStringLiteral("学习课程:")), 1, 3);
    // The lesson name spans columns 4 and 5, which gives a long title the width of both the
    // interval caption and its spin box above.
    g->addWidget(SelLessonLabel, 1, 4, 1, 2);
    g->addWidget(label(sPanel1, "sLabel8", QStringLiteral("当前位置:")), 1, 6);
    g->addWidget(LearnPositionLabel, 1, 7);
    // Spare width goes to column 7, shared by the speed slider and the position text, while the
    // other columns keep their natural width.
    g->setColumnStretch(7, 1);
}

// Builds the four mode buttons in mode order and keeps them in modeButtons_, so that index i there
// stands for mode i + 1.
void TWordFrame01::buildModeBar() {
    sPanel2 = panel(this, "sPanel2");
    auto* row = new QHBoxLayout(sPanel2);
    row->setContentsMargins(8, 2, 8, 2);
    const char* const names[] = {"sSpeedButton1", "sSpeedButton2", "sSpeedButton3", "sSpeedButton4"};
    const QString captions[] = {QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"),
                                QStringLiteral("逐词记忆"), QStringLiteral("拼写记忆")};
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = toolButton(sPanel2, names[i], captions[i]);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        b->setMinimumWidth(150);
        // Each button starts as not current. Going through setButtonImage also sets the imageIndex
        // property from the beginning.
        setButtonImage(b, 0);
        // Modes count from 1 and the array from 0: the third button has i = 2 and calls
        // modeButtonClick(3).
        connect(b, &QToolButton::clicked, this, [this, i] { modeButtonClick(i + 1); });
        modeButtons_[i] = b;
        row->addWidget(b);
    }
    row->addStretch(1);
}

// The image number indexes both tables below directly, so it must be 0, 1 or 2. A new state needs
// an entry in each table.
void TWordFrame01::setButtonImage(QToolButton* button, int image) {
    // Image 0: not current, 1: the current mode, 2: the mode is finished.
    static const char* const glyphs[] = {"○", "▶", "✓"};
    static const QColor colors[] = {QColor(0x9A, 0x9A, 0x9A), QColor(0x2E, 0x6F, 0xC8),
                                    QColor(0x2E, 0x9E, 0x4A)};
    button->setIcon(GlyphIcon(QString::fromUtf8(glyphs[image]), colors[image], 24));
    // An icon cannot be asked which state it shows, so the number is kept as a dynamic property
    // that other code can read back.
    button->setProperty("imageIndex", image);
}

// Stacks the word panel, the meaning panel, the playback buttons and the word grid. The grid alone
// has a stretch factor, so it is favoured when the page grows.
void TWordFrame01::buildBrowsePage(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    LL_WordPanel = panel(page, "LL_Panel1");
    LL_MeaningPanel = panel(page, "LL_Panel2");
    LL_DispLabel = label(LL_WordPanel, "LL_DispLabel");
    LL_ChineseLabel = label(LL_MeaningPanel, "LL_ChineseLabel");
    // Gives both panel and label pairs the same treatment. The filter goes on the panel as well as
    // on its label because the layout leaves a margin around the text, and a double click there
    // lands on the panel.
    for (auto [p, l] : {std::pair{LL_WordPanel, LL_DispLabel}, std::pair{LL_MeaningPanel, LL_ChineseLabel}}) {
        auto* lay = new QVBoxLayout(p);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setToolTip(QStringLiteral("双击全屏模式"));
        lay->addWidget(l);
        p->installEventFilter(this);
        l->installEventFilter(this);
    }
    col->addWidget(LL_WordPanel);
    col->addWidget(LL_MeaningPanel);

    auto* buttons = new QHBoxLayout;
    // Despite its name this is a label with a frame drawn round it, which works because QLabel
    // derives from QFrame. The minimum width stops the buttons from shifting as its short text
    // changes.
    LL_JSPanel = label(page, "LL_JSPanel");
    LL_JSPanel->setMinimumWidth(80);
    LL_JSPanel->setAlignment(Qt::AlignCenter);
    LL_JSPanel->setFrameShape(QFrame::StyledPanel);
    sBitBtn1 = bitButton(page, "sBitBtn1", QStringLiteral("播 放"));
    sBitBtn2 = bitButton(page, "sBitBtn2", QStringLiteral("暂 停"));
    // A hidden widget takes no room in a layout unless its policy says so, so the stop button sits
    // right beside the play button while this one is hidden.
    sBitBtn2->hide();
    sBitBtn3 = bitButton(page, "sBitBtn3", QStringLiteral("停 止"));
    sBitBtn4 = bitButton(page, "sBitBtn4", QStringLiteral("上一个"));
    sBitBtn5 = bitButton(page, "sBitBtn5", QStringLiteral("下一个"));
    sSpeedButton5 = toolButton(page, "sSpeedButton5", QStringLiteral("全屏"));
    sBitBtn6 = bitButton(page, "sBitBtn6", QStringLiteral("存到用户词库"));
    connect(sBitBtn1, &QPushButton::clicked, this, &TWordFrame01::sBitBtn1Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TWordFrame01::sBitBtn3Click);
    connect(sBitBtn4, &QPushButton::clicked, this, &TWordFrame01::sBitBtn4Click);
    connect(sBitBtn5, &QPushButton::clicked, this, &TWordFrame01::sBitBtn5Click);
    connect(sSpeedButton5, &QToolButton::clicked, this, &TWordFrame01::showFullScreen);
    connect(sBitBtn6, &QPushButton::clicked, this, &TWordFrame01::sBitBtn6Click);
    buttons->addWidget(LL_JSPanel);
    // The element type is spelled out because the row mixes QPushButton and QToolButton pointers,
    // from which no common list type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn5,
                                                      sSpeedButton5, sBitBtn6})
        buttons->addWidget(w);
    buttons->addStretch(1);
    col->addLayout(buttons);

    DBGridEh1 = named(new QTableView(page), "DBGridEh1");
    // Whole rows, one at a time and without editing: a click then stands for exactly one record,
    // and the word list cannot be changed through the grid.
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sits on the view and not on its viewport, so it sees key presses and resizes,
    // while mouse clicks come through the clicked signal below.
    DBGridEh1->installEventFilter(this);
    // The chain runs from the work query through DatasetModel to WordGridModel, which wraps it as
    // its source. Both models have the frame as parent and are deleted with it.
    auto* source = new data::DatasetModel(ABSQuery_Temp, this);
    gridModel_ = new words::WordGridModel(this);
    gridModel_->setSourceModel(source);
    // The grid follows the work table's current record, and a row picked in the grid becomes it.
    connect(DBGridEh1, &QTableView::clicked, this, [this] { gridClicked(); });
    col->addWidget(DBGridEh1, 1);
}

// Splits the page into the word area, which takes the spare width, and a recording column of fixed
// width.
void TWordFrame01::buildReadAfterPage(QWidget* page) {
    auto* row = new QHBoxLayout(page);
    GD_MiddlePanel = panel(page, "GD_MiddlePanel");
    // layoutReadAfterPanels works from this panel's height, and the filter gives the frame this
    // panel's events, its resizes included.
    GD_MiddlePanel->installEventFilter(this);
    auto* mid = new QVBoxLayout(GD_MiddlePanel);
    GD_YiXueLabel = label(GD_MiddlePanel, "GD_YiXueLabel");
    GD_WordPanel = panel(GD_MiddlePanel, "GD_WordPanel");
    auto* word = new QVBoxLayout(GD_WordPanel);
    GD_DispLabel = label(GD_WordPanel, "GD_DispLabel");
    GD_RomanLabel = label(GD_WordPanel, "GD_RomanLabel");
    Image1 = label(GD_WordPanel, "Image1");
    // The tick is drawn once and starts hidden, so later code only has to show or hide the label.
    Image1->setPixmap(mark(QStringLiteral("✓"), QColor(0x2E, 0x9E, 0x4A)));
    Image1->hide();
    for (QLabel* l : {GD_DispLabel, GD_RomanLabel, Image1}) {
        l->setAlignment(Qt::AlignCenter);
        word->addWidget(l);
    }
    GD_MeaningPanel = panel(GD_MiddlePanel, "GD_MeaningPanel");
    auto* meaning = new QVBoxLayout(GD_MeaningPanel);
    GD_ChineseLabel = label(GD_MeaningPanel, "GD_ChineseLabel");
    GD_ChineseLabel->setAlignment(Qt::AlignCenter);
    GD_ChineseLabel->setWordWrap(true);
    meaning->addWidget(GD_ChineseLabel);
    // Sits below the meaning panel as the counterpart of GD_YiXueLabel above the word panel;
    // applyFonts gives the two the same smaller font.
    GD_WeiXueLabel = label(GD_MiddlePanel, "GD_WeiXueLabel");
    for (QLabel* l : {GD_YiXueLabel, GD_WeiXueLabel}) l->setAlignment(Qt::AlignCenter);
    auto* nav = new QHBoxLayout;
    GD_JSLabel = label(GD_MiddlePanel, "GD_JSLabel");
    sSpeedButton15 =
        toolButton(GD_MiddlePanel, "sSpeedButton15", QStringLiteral("◀"), QStringLiteral("上一个"));
    // The previous button starts disabled because no word comes before the first one, while the
    // next button stays usable.
    sSpeedButton15->setEnabled(false);
    sSpeedButton16 =
        toolButton(GD_MiddlePanel, "sSpeedButton16", QStringLiteral("▶"), QStringLiteral("下一个"));
    sSpeedButton17 =
        toolButton(GD_MiddlePanel, "sSpeedButton17", QStringLiteral("✓"), QStringLiteral("标记，已跟读"));
    sSpeedButton18 = toolButton(GD_MiddlePanel, "sSpeedButton18", QStringLiteral("发 音"));
    connect(sSpeedButton15, &QToolButton::clicked, this, &TWordFrame01::sSpeedButton15Click);
    connect(sSpeedButton16, &QToolButton::clicked, this, &TWordFrame01::sSpeedButton16Click);
    connect(sSpeedButton17, &QToolButton::clicked, this, &TWordFrame01::sSpeedButton17Click);
    // The three pronounce buttons, numbers 18, 11 and 12, end in the same speakRow, so a change
    // there affects the read-after, judge and spell pages together.
    connect(sSpeedButton18, &QToolButton::clicked, this, &TWordFrame01::speakRow);
    nav->addWidget(GD_JSLabel);
    nav->addStretch(1);
    for (QToolButton* b : {sSpeedButton15, sSpeedButton16, sSpeedButton17, sSpeedButton18}) nav->addWidget(b);
    mid->addWidget(GD_YiXueLabel);
    mid->addWidget(GD_WordPanel);
    mid->addWidget(GD_MeaningPanel);
    mid->addWidget(GD_WeiXueLabel);
    // The word and meaning panels take 35 % of the height each. This stretch absorbs what is left
    // of the other 30 % and keeps the button row at the bottom.
    mid->addStretch(1);
    mid->addLayout(nav);

    // The recording panel is held in a local variable, so code outside this method reaches it by
    // its object name or through its children.
    auto* rec = panel(page, "GD_RecordPanel");
    rec->setFixedWidth(220);
    auto* r = new QVBoxLayout(rec);
    ComboInputDevices = named(new QComboBox(rec), "ComboInputDevices");
    ComboInputChannels = named(new QComboBox(rec), "ComboInputChannels");
    SliderVolume1 = named(new QSlider(Qt::Vertical, rec), "SliderVolume1");
    // A volume of 30 is held as slider value 70. With the appearance inverted the handle then
    // stands 70 % of the way down, so moving it up still means louder.
    SliderVolume1->setRange(0, 100);
    SliderVolume1->setInvertedAppearance(true);  // 0 at the top: the slider shows 100 minus the volume
    sSpeedButton13 = toolButton(rec, "sSpeedButton13", QStringLiteral("录 音"));
    sSpeedButton14 = toolButton(rec, "sSpeedButton14", QStringLiteral("试 听"));
    connect(sSpeedButton13, &QToolButton::clicked, this, &TWordFrame01::sSpeedButton13Click);
    connect(sSpeedButton14, &QToolButton::clicked, this, &TWordFrame01::sSpeedButton14Click);
    sPanel_SpectrumDisp = panel(rec, "sPanel_SpectrumDisp");
    // An empty frame has next to no size of its own and would collapse in the layout without a
    // minimum height.
    sPanel_SpectrumDisp->setMinimumHeight(90);
    r->addWidget(label(rec, "GD_DeviceLabel", QStringLiteral("录音设备:")));
    r->addWidget(ComboInputDevices);
    r->addWidget(label(rec, "GD_ChannelLabel", QStringLiteral("音源选择:")));
    r->addWidget(ComboInputChannels);
    auto* vol = new QHBoxLayout;
    vol->addWidget(label(rec, "GD_VolumeLabel", QStringLiteral("音 量")));
    vol->addWidget(SliderVolume1);
    // The stretch goes to the volume row because a vertical slider is easier to set the longer it
    // is.
    r->addLayout(vol, 1);
    r->addWidget(sSpeedButton13);
    r->addWidget(sSpeedButton14);
    r->addWidget(sPanel_SpectrumDisp);
    row->addWidget(GD_MiddlePanel, 1);
    row->addWidget(rec);
}

// Builds the page from the top down: options and counters, the three word labels, the question in
// sLabel7, then the answer buttons. Which labels are visible is not decided here.
void TWordFrame01::buildJudgePage(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    auto* options = new QHBoxLayout;
    auto* group = new QButtonGroup(page);
    const char* const names[] = {"ZC_sRadioButton1", "ZC_sRadioButton2", "ZC_sRadioButton3"};
    const QString captions[] = {QStringLiteral("单词认知"), QStringLiteral("词义认知"),
                                QStringLiteral("听力认知")};
    for (int i = 0; i < 3; ++i) {
        zcOptions_[i] = named(new QRadioButton(captions[i], page), names[i]);
        group->addButton(zcOptions_[i]);
        // toggled fires for the button that loses the choice as well as for the one that gains it.
        // Going from option 1 to 2 gives optionClick(2, 1, false) and optionClick(2, 2, true), so
        // the handler needs the on flag. It fires for setChecked in code too.
        connect(zcOptions_[i], &QRadioButton::toggled, this,
                [this, i](bool on) { optionClick(2, i + 1, on); });
        options->addWidget(zcOptions_[i]);
    }
    options->addStretch(1);
    ZC_JSLabel = label(page, "ZC_JSLabel", QStringLiteral("完成:"));
    ZC_RecCount_Label = label(page, "ZC_RecCount_Label", QStringLiteral("总共:"));
    options->addWidget(ZC_JSLabel);
    options->addWidget(ZC_RecCount_Label);
    col->addLayout(options);
    ZC_DispLabel = keepRoom(label(page, "ZC_DispLabel"));
    ZC_RomanLabel = keepRoom(label(page, "ZC_RomanLabel"));
    ZC_ChineseLabel = keepRoom(label(page, "ZC_ChineseLabel"));
    // The labels have equal stretch, and keepRoom holds their places when hidden, so revealing an
    // answer does not move the buttons.
    for (QLabel* l : {ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel}) col->addWidget(l, 1);
    sLabel7 = label(page, "sLabel7");
    col->addWidget(sLabel7);
    auto* answers = new QHBoxLayout;
    sPageControl2 = named(new QStackedWidget(page), "sPageControl2");
    // One row of the answer table: object name, caption in UTF-8 and the method to call on a
    // click.
    struct Sub {
        const char* name;
        const char* caption;
        void (TWordFrame01::*handler)();
    };
    // The position in the outer list is the sub-page number: 0 asks whether the word is
    // remembered, 1 whether the recollection was right, 2 offers the next word. Reordering the
    // lists changes what an index selects.
    const QList<QList<Sub>> subs = {{{"sSpeedButton6", "记 得", &TWordFrame01::sSpeedButton6Click},
                                     {"sSpeedButton7", "不记得", &TWordFrame01::sSpeedButton7Click}},
                                    {{"sSpeedButton8", "正 确", &TWordFrame01::sSpeedButton8Click},
                                     {"sSpeedButton9", "错 误", &TWordFrame01::sSpeedButton9Click}},
                                    {{"sSpeedButton10", "下一个", &TWordFrame01::sSpeedButton10Click}}};
    for (const QList<Sub>& list : subs) {
        auto* sub = new QWidget(sPageControl2);
        auto* lay = new QHBoxLayout(sub);
        for (const Sub& s : list) {
            // The caption holds Chinese characters and must be decoded as UTF-8, while the ASCII
            // name is taken as Latin-1 inside toolButton. The pointer is not kept, so these
            // buttons are found by name.
            QToolButton* b = toolButton(sub, s.name, QString::fromUtf8(s.caption));
            connect(b, &QToolButton::clicked, this, s.handler);
            lay->addWidget(b);
        }
        sPageControl2->addWidget(sub);
    }
    // This button stands beside the stack and not in it, so the word can be heard at each of the
    // three answer stages.
    sSpeedButton11 = toolButton(page, "sSpeedButton11", QStringLiteral("发 音"));
    connect(sSpeedButton11, &QToolButton::clicked, this, &TWordFrame01::speakRow);
    answers->addWidget(sPageControl2, 1);
    answers->addWidget(sSpeedButton11);
    col->addLayout(answers);
}

// Repeats the option row and labels of the judge page with its own widgets, so each page keeps its
// own chosen option; a line edit and a mark take the place of the answer buttons.
void TWordFrame01::buildSpellPage(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    auto* options = new QHBoxLayout;
    auto* group = new QButtonGroup(page);
    const char* const names[] = {"PX_sRadioButton1", "PX_sRadioButton2", "PX_sRadioButton3"};
    const QString captions[] = {QStringLiteral("单词认知"), QStringLiteral("词义认知"),
                                QStringLiteral("听力认知")};
    for (int i = 0; i < 3; ++i) {
        pxOptions_[i] = named(new QRadioButton(captions[i], page), names[i]);
        group->addButton(pxOptions_[i]);
        // The 3 is this page's index in sPageControl1 and tells optionClick which page's option
        // changed. As on the judge page, a switch gives one call with false and one with true.
        connect(pxOptions_[i], &QRadioButton::toggled, this,
                [this, i](bool on) { optionClick(3, i + 1, on); });
        options->addWidget(pxOptions_[i]);
    }
    options->addStretch(1);
    PX_JSLabel = label(page, "PX_JSLabel", QStringLiteral("完成:"));
    PX_RecCount_Label = label(page, "PX_RecCount_Label", QStringLiteral("总共:"));
    options->addWidget(PX_JSLabel);
    options->addWidget(PX_RecCount_Label);
    col->addLayout(options);
    PX_DispLabel = keepRoom(label(page, "PX_DispLabel"));
    PX_RomanLabel = keepRoom(label(page, "PX_RomanLabel"));
    PX_ChineseLabel = keepRoom(label(page, "PX_ChineseLabel"));
    for (QLabel* l : {PX_DispLabel, PX_RomanLabel, PX_ChineseLabel}) col->addWidget(l, 1);
    auto* answer = new QHBoxLayout;
    sEdit1 = named(new QLineEdit(page), "sEdit1");
    // returnPressed fires for Return or Enter, so the handler does not run for each character
    // typed, whatever its name suggests.
    connect(sEdit1, &QLineEdit::returnPressed, this, &TWordFrame01::sEdit1KeyPress);
    Image2 = label(page, "Image2");
    // The fixed size reserves the place for the mark, so the edit does not change width when a
    // picture appears or goes.
    Image2->setFixedSize(52, 52);
    // Image_OK and Image_NO are not put in the layout and start hidden. They hold the finished
    // tick and cross pixmaps, while Image2 is the place laid out beside the edit.
    Image_OK = label(page, "Image_OK");
    Image_OK->setPixmap(mark(QStringLiteral("✓"), QColor(0x2E, 0x9E, 0x4A)));
    Image_OK->hide();
    Image_NO = label(page, "Image_NO");
    Image_NO->setPixmap(mark(QStringLiteral("✗"), QColor(0xC8, 0x2E, 0x2E)));
    Image_NO->hide();
    sSpeedButton12 = toolButton(page, "sSpeedButton12", QStringLiteral("发 音"));
    // After the pronunciation the cursor goes to the edit so typing can go on. The page is tested
    // after speakRow, so focus is not sent to an edit on a page that is no longer shown.
    connect(sSpeedButton12, &QToolButton::clicked, this, [this] {
        speakRow();
        if (currentPage() == 3) sEdit1->setFocus();
    });
    answer->addWidget(sEdit1, 1);
    answer->addWidget(Image2);
    answer->addWidget(sSpeedButton12);
    col->addLayout(answer);
}

// Creates the timers without starting any. They repeat by default, so a tick that should happen
// once needs its handler to stop the timer. The intervals are milliseconds.
void TWordFrame01::createTimers() {
    auto timer = [this](const char* name, int interval, void (TWordFrame01::*tick)()) {
        auto* t = named(new QTimer(this), name);
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        return t;
    };
    Timer1 = timer("Timer1", 200, &TWordFrame01::Timer1Timer);
    Speak_Timer = timer("Speak_Timer", 500, &TWordFrame01::Speak_TimerTimer);
    // With 1 ms the first tick comes almost at once, but through the event loop, so the handler
    // that started the timer returns before the tick runs.
    AutoSpeakTimer01 = timer("AutoSpeakTimer01", 1, &TWordFrame01::AutoSpeakTimer01Timer);
    AutoSpeakTimer02 = timer("AutoSpeakTimer02", 1, &TWordFrame01::AutoSpeakTimer02Timer);
    AutoSpeakTimer03 = timer("AutoSpeakTimer03", 1, &TWordFrame01::AutoSpeakTimer03Timer);
    Timer_Hint = timer("Timer_Hint", 2000, &TWordFrame01::Timer_HintTimer);
    ZC_JSTimer = timer("ZC_JSTimer", 100, &TWordFrame01::ZC_JSTimerTimer);
    PX_Timer = timer("PX_Timer", 1500, &TWordFrame01::PX_TimerTimer);
}

// Gives each role one font on all pages: word, phonetic and meaning look the same wherever they
// appear. It touches labels of the four pages, the edit and gridModel_, so it needs the
// constructor to have finished.
void TWordFrame01::applyFonts() {
    const QFont word = designFont(QStringLiteral("QvTahoma"), 36, true);
    const QFont phonetic = designFont(QStringLiteral("QvFrench Phonetic"), 22);
    const QFont meaning = designFont(QStringLiteral("宋体"), 22);
    for (QLabel* l : {LL_DispLabel, GD_DispLabel, ZC_DispLabel, PX_DispLabel}) l->setFont(word);
    for (QLabel* l : {GD_RomanLabel, ZC_RomanLabel, PX_RomanLabel}) l->setFont(phonetic);
    for (QLabel* l : {LL_ChineseLabel, GD_ChineseLabel, ZC_ChineseLabel, PX_ChineseLabel})
        l->setFont(meaning);
    sEdit1->setFont(designFont(QStringLiteral("QvTahoma"), 24));
    const QFont neighbour = designFont(QStringLiteral("QvTahoma"), 18);
    GD_YiXueLabel->setFont(neighbour);
    GD_WeiXueLabel->setFont(neighbour);
    // The list is in column order, word, phonetic, meaning, which is also the order of the width
    // shares in layoutGridColumns.
    gridModel_->setColumnFonts({designFont(QStringLiteral("QvTahoma"), 14),
                                designFont(QStringLiteral("QvFrench Phonetic"), 14),
                                designFont(QStringLiteral("宋体"), 14)});
}

void TWordFrame01::layoutGridColumns() {
    // 35 %, 20 % and 45 % of the grid's width less its record-number and scroll-bar room.
    const double room = DBGridEh1->width() - 57;
    const double shares[] = {0.35, 0.20, 0.45};
    // Rounding guards against a product such as 279.9999 being cut to 279. A grid 857 pixels wide
    // leaves 800 to share out, giving 280, 160 and 360. As each column is rounded alone, the sum
    // can miss the room by a pixel: 801 gives 280 + 160 + 360 = 800.
    for (int c = 0; c < 3; ++c) DBGridEh1->setColumnWidth(c, int(std::nearbyint(room * shares[c])));
}

// A panel height of 600 gives 210 for each of the two inner panels and leaves 180 for the
// neighbour labels, the buttons and the spacing. The heights are fixed, so this has to run again
// whenever the middle panel changes height.
void TWordFrame01::layoutReadAfterPanels() {
    const int h = int(std::nearbyint(GD_MiddlePanel->height() * 0.35));
    GD_WordPanel->setFixedHeight(h);
    GD_MeaningPanel->setFixedHeight(h);
}

}  // namespace qv
