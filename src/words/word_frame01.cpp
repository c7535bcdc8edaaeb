#include "word_frame01.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QItemSelectionModel>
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

#include "app/course_catalogue.h"
#include "app/lesson_label.h"
#include "app/module_host.h"
#include "app/shell_state.h"
#include "app/system_settings.h"
#include "app/widgets/recorder_panel.h"
#include "app/widgets/word_grid_model.h"
#include "data/dataset_model.h"
#include "data/query.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv {

TWordFrame01::TWordFrame01(AppServices& services, QWidget* parent)
    : LessonFrame(CatalogueKind::Word, parent), s_(services), flow_(services, this) {
    setCourseFlow(flow_);
    flow_.setDialogParent(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    header_.build(this);
    modes_.build(this, {QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"), QStringLiteral("逐词记忆"),
                        QStringLiteral("拼写记忆")});
    sPageControl1 = new QStackedWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    for (int i = 1; i <= 5; ++i) {
        auto* page = new QWidget(sPageControl1);
        page->setObjectName(QStringLiteral("sTabSheet%1").arg(i));
        sPageControl1->addWidget(page);
    }
    browse_.build(sPageControl1->widget(0));
    // The phonetic column has room for both accents' transcriptions.
    browse_.shares = {0.28, 0.34, 0.38};
    readAfter_.build(sPageControl1->widget(1));
    judge_.build(sPageControl1->widget(2), true);
    spell_.build(sPageControl1->widget(3), false);
    // The empty page shows until StartModule selects a mode.
    sPageControl1->setCurrentIndex(4);
    root->addWidget(header_.sPanel1);
    root->addWidget(modes_.sPanel2);
    root->addWidget(sPageControl1, 1);

    gridModel_ = new WordGridModel(this);
    gridModel_->setSourceModel(new data::DatasetModel(&flow_.lesson().work(), this));
    // The grid shows each word's phonetic as the pages do: both accents where the recording is
    // American.
    gridModel_->setPhoneticText([this](const QString& word, const QString& stored) {
        return flow_.lesson().phoneticText(word, stored);
    });
    wireHeader();
    wireBrowse();
    wireReadAfter();
    wireDrills();
    wireFlow();
}

TWordFrame01::~TWordFrame01() = default;

int TWordFrame01::currentPage() const {
    return sPageControl1->currentIndex();
}

// ---- wiring

void TWordFrame01::wireHeader() {
    header_.wire(flow_.options());
    connect(header_.sTrackBar1, &QSlider::valueChanged, &flow_, &words::FirstMemorization::setSpeed);
    WatchLessonLabel(header_.SelLessonLabel, s_.dialogs, [this] {
        if (host()) host()->popupCatalogue(CatalogueKind::Word, QCursor::pos());
    });
    for (int i = 0; i < 4; ++i)
        connect(modes_.buttons[i], &QToolButton::clicked, &flow_, [this, i] { flow_.chooseMode(i + 1); });
}

void TWordFrame01::wireBrowse() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{browse_.LL_Panel1, browse_.LL_Panel2, browse_.LL_DispLabel,
                                         browse_.LL_ChineseLabel, browse_.DBGridEh1})
        w->installEventFilter(this);
    connect(browse_.sBitBtn1, &QPushButton::clicked, &flow_, &words::FirstMemorization::play);
    connect(browse_.sBitBtn3, &QPushButton::clicked, &flow_, &words::FirstMemorization::stop);
    connect(browse_.sBitBtn4, &QPushButton::clicked, &flow_, &words::FirstMemorization::prior);
    connect(browse_.sBitBtn5, &QPushButton::clicked, &flow_, &words::FirstMemorization::next);
    connect(browse_.notes.button, &QPushButton::clicked, &flow_, &words::FirstMemorization::speakExample);
    connect(browse_.sSpeedButton5, &QToolButton::clicked, this, &TWordFrame01::showFullScreen);
    connect(browse_.sBitBtn6, &QPushButton::clicked, this, [this] {
        if (host())
            host()->popupUserWordMenu(browse_.sBitBtn6->mapToGlobal(QPoint(0, browse_.sBitBtn6->height())));
    });
    connect(browse_.DBGridEh1, &QTableView::clicked, &flow_, &words::FirstMemorization::gridClicked);
}

void TWordFrame01::wireReadAfter() {
    readAfter_.GD_MiddlePanel->installEventFilter(this);
    connect(readAfter_.sSpeedButton15, &QToolButton::clicked, &flow_, &words::FirstMemorization::prior);
    connect(readAfter_.sSpeedButton16, &QToolButton::clicked, &flow_, &words::FirstMemorization::next);
    connect(readAfter_.sSpeedButton17, &QToolButton::clicked, &flow_, &words::FirstMemorization::markRead);
    connect(readAfter_.sSpeedButton18, &QToolButton::clicked, &flow_, &words::FirstMemorization::speak);
    connect(&flow_, &words::FirstMemorization::rowLeft, readAfter_.GD_RecordPanel,
            &RecorderPanel::endPlayback);
}

void TWordFrame01::wireDrills() {
    words::WordDrills& drills = flow_.drills();
    using Drills = words::WordDrills;
    void (Drills::*const answers[])() = {&Drills::remember, &Drills::forget, &Drills::confirmRight,
                                         &Drills::confirmWrong, &Drills::nextWord};
    for (int i = 0; i < 5; ++i) connect(judge_.answers[i], &QToolButton::clicked, &drills, answers[i]);
    connect(&drills, &Drills::stageChanged, this, [this](Drills::Stage stage, const QString& prompt) {
        judge_.sPageControl2->setCurrentIndex(int(stage));
        judge_.sLabel7->setText(prompt);
    });
    connect(&drills, &Drills::revealed, this, [this] { drillPage(flow_.mode()).revealAll(); });
    connect(&drills, &Drills::answered, this, [this](bool right) {
        spell_.Image2->setPixmap(right ? spell_.Image_OK->pixmap() : spell_.Image_NO->pixmap());
    });
    connect(&drills, &Drills::correctionShown, this, [this](const QString& html) {
        spell_.markLabel->setText(html);
        spell_.markLabel->show();
    });
    connect(spell_.sEdit1, &QLineEdit::returnPressed, this, [this] { flow_.answer(spell_.sEdit1->text()); });
    connect(judge_.speakButton, &QToolButton::clicked, &flow_, &words::FirstMemorization::speak);
    connect(spell_.speakButton, &QToolButton::clicked, this, [this] {
        flow_.speak();
        if (currentPage() == 3) spell_.sEdit1->setFocus();
    });
    for (int mode : {3, 4}) {
        for (int i = 0; i < 3; ++i) {
            connect(drillPage(mode).options[i], &QRadioButton::toggled, this, [this, mode, i](bool checked) {
                if (checked) {
                    drillPage(mode).setVisibility(i + 1);
                    flow_.chooseOption(mode, i + 1);
                }
                if (mode == 4 && currentPage() == 3) spell_.sEdit1->setFocus();
            });
        }
    }
}

void TWordFrame01::wireFlow() {
    using Flow = words::FirstMemorization;
    connect(&flow_, &Flow::modeShown, this, &TWordFrame01::showMode);
    connect(&flow_, &Flow::modeImagesShown, this, [this](const QList<int>& images) {
        for (int m = 0; m < modes_.buttons.size(); ++m) ModeBar::setImage(modes_.buttons[m], images.value(m));
    });
    connect(&flow_, &Flow::positionCaptionShown, header_.LearnPositionLabel, &QLabel::setText);
    connect(&flow_, &Flow::headerShown, this, &TWordFrame01::showHeader);
    connect(&flow_, &Flow::lessonShown, header_.SelLessonLabel, [this](const QString& lesson) {
        const QString book = flow_.lesson().bookName;
        header_.showLesson(lesson, book, ReadBookLevels(s_.session).value(book));
    });
    connect(&flow_, &Flow::rowShown, this, &TWordFrame01::showRow);
    connect(&flow_, &Flow::stepsShown, this, &TWordFrame01::showSteps);
    connect(&flow_, &Flow::playingShown, this, &TWordFrame01::showPlaying);
    connect(&flow_, &Flow::countersShown, this,
            [this](int mode, int done, int total) { drillPage(mode).showCounters(done, total); });
    connect(&flow_, &Flow::optionShown, this,
            [this](int mode, int option) { drillPage(mode).options[option - 1]->setChecked(true); });
    connect(&flow_, &Flow::hintDue, this, &TWordFrame01::showHint);
    connect(&flow_, &Flow::focusWanted, this, &TWordFrame01::focusDisplay);
    connect(&flow_.browse(), &lesson::BrowsePlayback::itemChanged, this,
            [this] { syncGrid(flow_.lesson().recNo()); });
}

// ---- module protocol

void TWordFrame01::StartModule() {
    header_.sLabel2->setText(QStringLiteral("英语发音次数:"));
    readAfter_.GD_RecordPanel->start(s_.recorder, s_.dialogs);
    ApplyScheme(ColorScheme::byIndex(SystemSettings(s_.settings).skinColor()));
    header_.showSpeed(s_.shell.speechRate);
    if (host()) flow_.setProgramCaption(host()->programCaption());
    flow_.StartModule();
    applyFonts();
}

bool TWordFrame01::currentWord(WordRecord* word) const {
    return const_cast<TWordFrame01*>(this)->flow().lesson().currentWord(word);
}

void TWordFrame01::ApplyScheme(const ColorScheme& scheme) {
    // A new scheme re-polishes every widget; the module's display fonts must stay as they are.
    applyFonts();
    readAfter_.GD_RecordPanel->applyScheme(scheme);
}

bool TWordFrame01::forwardedKey(int key) {
    // Only the read-after page takes the main window's keys.
    if (currentPage() != 1) return false;
    auto clickIfEnabled = [](QAbstractButton* b) {
        if (b->isEnabled()) b->click();
        return true;
    };
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // While the list plays the key does nothing, and nothing else on the page takes it.
            if (!flow_.browse().autoPlaying()) readAfter_.sSpeedButton18->click();
            return true;
        case Qt::Key_Left:
            return clickIfEnabled(readAfter_.sSpeedButton15);
        case Qt::Key_Right:
            return clickIfEnabled(readAfter_.sSpeedButton16);
        default:
            return false;
    }
}

// ---- showing the module's state

void TWordFrame01::showMode(int mode, const QList<int>& images) {
    for (int m = 0; m < modes_.buttons.size(); ++m) ModeBar::setImage(modes_.buttons[m], images.value(m));
    readAfter_.clear();
    browse_.LL_DispLabel->clear();
    browse_.LL_ChineseLabel->clear();
    browse_.notes.show({}, {}, {});
    judge_.clear();
    spell_.clear();
    judge_.sLabel7->setText(mode == 3 ? flow_.drills().prompt() : QString());
    judge_.sPageControl2->setCurrentIndex(0);
    for (words::DrillPage* p : {&judge_, &spell_}) {
        p->JSLabel->setText(QStringLiteral("完成:"));
        p->RecCount_Label->setText(QStringLiteral("总共:"));
    }
    sPageControl1->setCurrentIndex(mode - 1);
    setGridSource(mode == 1);
}

void TWordFrame01::showHeader(const lesson::HeaderView& h) {
    header_.show(h);
}

void TWordFrame01::showRow(int mode, const words::RowView& row) {
    switch (mode) {
        case 1:
            browse_.LL_DispLabel->setText(row.word);
            browse_.LL_ChineseLabel->setText(row.meaning);
            browse_.notes.show(row.forms, row.example, row.exampleTranslation);
            browse_.LL_JSPanel->setText(row.position);
            syncGrid(row.recNo);
            break;
        case 2:
            readAfter_.clear();
            readAfter_.GD_DispLabel->setText(row.word);
            readAfter_.GD_RomanLabel->setText(row.phonetic);
            readAfter_.GD_ChineseLabel->setText(row.meaning);
            readAfter_.GD_YiXueLabel->setText(row.above);
            readAfter_.GD_WeiXueLabel->setText(row.below);
            readAfter_.GD_JSLabel->setText(row.position);
            readAfter_.Image1->setVisible(row.flagged);
            break;
        default: {
            words::DrillPage& page = drillPage(mode);
            page.clear();
            page.setVisibility(flow_.drillOption(mode));
            page.showRow(row.word, row.phonetic, row.meaning);
            break;
        }
    }
}

void TWordFrame01::showSteps(bool prior, bool next) {
    if (flow_.mode() == 2) {
        readAfter_.sSpeedButton15->setEnabled(prior);
        readAfter_.sSpeedButton16->setEnabled(next);
    } else {
        browse_.sBitBtn4->setEnabled(prior);
        browse_.sBitBtn5->setEnabled(next);
    }
}

void TWordFrame01::showPlaying(bool playing) {
    browse_.sBitBtn1->setVisible(true);
    browse_.sBitBtn1->setEnabled(!playing);
    browse_.sBitBtn2->setVisible(false);
    browse_.sBitBtn3->setEnabled(playing);
    header_.sPanel1->setEnabled(!playing);
}

void TWordFrame01::setGridSource(bool on) {
    QTableView* grid = browse_.DBGridEh1;
    if (!on) {
        grid->setModel(nullptr);
        return;
    }
    if (grid->model() != gridModel_) {
        grid->setModel(gridModel_);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &flow_,
                [this](const QModelIndex& current) {
                    if (current.isValid()) flow_.gridRowChosen(current.row() + 1);
                });
    }
    browse_.layoutGridColumns();
}

void TWordFrame01::syncGrid(int recNo) {
    QTableView* grid = browse_.DBGridEh1;
    if (grid->model() && recNo > 0 && grid->currentIndex().row() != recNo - 1) grid->selectRow(recNo - 1);
    // A reload in place resets the columns: the share rule holds after every load.
    browse_.layoutGridColumns();
}

void TWordFrame01::focusDisplay() {
    if (host() && host()->focusFullScreen()) return;
    if (currentPage() == 0) browse_.DBGridEh1->setFocus();
}

void TWordFrame01::showHint() {
    if (host() && host()->fullScreenShowing()) return;
    ShowCourseHint(s_.dialogs, header_.SelLessonLabel, this);
}

void TWordFrame01::showFullScreen() {
    if (host()) host()->showFullScreen(flow_.browse());
}

void TWordFrame01::applyFonts() {
    const QFont word = designFont(QStringLiteral("QvTahoma"), 36, true);
    const QFont phonetic = designFont(QStringLiteral("QvFrench Phonetic"), 22);
    const QFont meaning = designFont(QStringLiteral("宋体"), 22);
    for (QLabel* l : {browse_.LL_DispLabel, readAfter_.GD_DispLabel, judge_.DispLabel, spell_.DispLabel})
        l->setFont(word);
    for (QLabel* l : {readAfter_.GD_RomanLabel, judge_.RomanLabel, spell_.RomanLabel}) l->setFont(phonetic);
    for (QLabel* l :
         {browse_.LL_ChineseLabel, readAfter_.GD_ChineseLabel, judge_.ChineseLabel, spell_.ChineseLabel})
        l->setFont(meaning);
    spell_.sEdit1->setFont(designFont(QStringLiteral("QvTahoma"), 24));
    const QFont neighbour = designFont(QStringLiteral("QvTahoma"), 18);
    readAfter_.GD_YiXueLabel->setFont(neighbour);
    readAfter_.GD_WeiXueLabel->setFont(neighbour);
    gridModel_->setColumnFonts({designFont(QStringLiteral("QvTahoma"), 14),
                                designFont(QStringLiteral("QvFrench Phonetic"), 14),
                                designFont(QStringLiteral("宋体"), 14)});
}

// ---- events

bool TWordFrame01::eventFilter(QObject* watched, QEvent* event) {
    if (browse_.filterEvent(watched, event, [this] { showFullScreen(); })) return true;
    if (event->type() == QEvent::Resize && watched == readAfter_.GD_MiddlePanel) readAfter_.layoutPanels();
    return ModuleFrame::eventFilter(watched, event);
}

void TWordFrame01::resizeEvent(QResizeEvent* event) {
    ModuleFrame::resizeEvent(event);
    s_.dialogs.hideBalloon();
}

}  // namespace qv
