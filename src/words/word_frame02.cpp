#include "word_frame02.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/course_catalogue.h"
#include "app/lesson_label.h"
#include "app/module_host.h"
#include "app/shell_state.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv {

TWordFrame02::TWordFrame02(AppServices& services, QWidget* parent)
    : LessonFrame(CatalogueKind::Word, parent), s_(services), flow_(services, this) {
    setCourseFlow(flow_);
    flow_.setDialogParent(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    header_.build(this, QStringLiteral("sCheckBox4"));
    modes_.build(this, {QStringLiteral("回想记忆"), QStringLiteral("听选记忆"), QStringLiteral("听写记忆")});
    sPageControl1 = new QStackedWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    for (int i = 1; i <= 4; ++i) {
        auto* page = new QWidget(sPageControl1);
        page->setObjectName(QStringLiteral("sTabSheet%1").arg(i));
        sPageControl1->addWidget(page);
    }
    recall_.build(sPageControl1->widget(0));
    choose_.build(sPageControl1->widget(1));
    dictation_.build(sPageControl1->widget(2));
    // The empty page shows until StartModule selects a mode.
    sPageControl1->setCurrentIndex(3);
    root->addWidget(header_.sPanel1);
    root->addWidget(modes_.sPanel2);
    root->addWidget(sPageControl1, 1);
    // The word's forms and example sentence appear under the page once the answer is shown.
    notes_.build(this, QString());
    root->addWidget(notes_.panel);
    connect(notes_.button, &QPushButton::clicked, &flow_, &words::WordReview::speakExample);
    connect(&flow_, &words::WordReview::notesShown, this,
            [this](const QString& forms, const QString& sentence, const QString& translation) {
                notes_.show(forms, sentence, translation);
            });
    wireHeader();
    wireRecall();
    wireChoose();
    wireDictation();
    wireFlow();
    todayAction_ = new QAction(this);
    todayAction_->setObjectName(QStringLiteral("TodayReviewAction"));
    QFont bold = todayAction_->font();
    bold.setBold(true);
    todayAction_->setFont(bold);
    todayAction_->setCheckable(true);
    connect(todayAction_, &QAction::triggered, &flow_, &words::WordReview::chooseTodayReview);
    connect(&flow_, &words::WordReview::firstMemorizationWanted, this, [this] {
        if (host()) host()->openModuleLater(ModuleCode::WordFirst);
    });
}

QList<QAction*> TWordFrame02::courseMenuHead(CatalogueKind kind) {
    if (kind != CatalogueKind::Word) return {};
    todayAction_->setText(flow_.todayReviewCaption());
    todayAction_->setChecked(flow_.todayReview());
    return {todayAction_};
}

TWordFrame02::~TWordFrame02() = default;

int TWordFrame02::currentPage() const {
    return sPageControl1->currentIndex();
}

// ---- wiring

void TWordFrame02::wireHeader() {
    connect(header_.sCheckBox2, &QCheckBox::toggled, &flow_, &words::WordReview::setRandomOrder);
    connect(header_.sTrackBar1, &QSlider::valueChanged, &flow_, &words::WordReview::setSpeed);
    WatchLessonLabel(header_.SelLessonLabel, s_.dialogs, [this] {
        if (host()) host()->popupCatalogue(CatalogueKind::Word, QCursor::pos());
    });
    for (int i = 0; i < modes_.buttons.size(); ++i)
        connect(modes_.buttons[i], &QToolButton::clicked, &flow_, [this, i] { flow_.chooseMode(i + 1); });
}

void TWordFrame02::wireRecall() {
    // The whole word box and the whole meaning box uncover what they hold, not just their labels:
    // a click on a label comes on to its box. The phonetic label uncovers the transcription alone.
    for (QWidget* w : std::initializer_list<QWidget*>{recall_.HX_RomanLabel, recall_.HX_WordPanel,
                                                      recall_.HX_MeaningPanel})
        w->installEventFilter(this);
    connect(recall_.showButton, &QToolButton::clicked, &flow_, [this] {
        flow_.clickWord();
        flow_.clickMeaning();
    });
    connect(recall_.sSpeedButton8, &QToolButton::clicked, &flow_, &words::WordReview::recallRight);
    connect(recall_.sSpeedButton9, &QToolButton::clicked, &flow_, &words::WordReview::recallWrong);
    connect(recall_.sSpeedButton10, &QToolButton::clicked, &flow_, &words::WordReview::recallNext);
    connect(recall_.sSpeedButton11, &QToolButton::clicked, &flow_, &words::WordReview::speak);
    connect(recall_.sSpeedButton5, &QToolButton::clicked, this, [this] {
        QToolButton* b = recall_.sSpeedButton5;
        if (host()) host()->popupUserWordMenu(b->mapToGlobal(QPoint(0, b->height())));
    });
    connect(&flow_, &words::WordReview::recallStage, this, [this](int subPage, const QString& prompt) {
        recall_.sPageControl2->setCurrentIndex(subPage);
        recall_.sLabel7->setText(prompt);
    });
    connect(&flow_, &words::WordReview::recallRevealed, this, [this](int which, const QString& text) {
        QLabel* labels[] = {recall_.HX_DispLabel, recall_.HX_RomanLabel, recall_.HX_ChineseLabel};
        labels[qBound(0, which, 2)]->setText(text);
    });
}

void TWordFrame02::wireChoose() {
    words::HearChooseDrill& drill = flow_.choose();
    for (int i = 0; i < 4; ++i) {
        connect(choose_.buttons[i], &QToolButton::clicked, &drill, [&drill, i] { drill.answer(i); });
        // A click anywhere on an answer row chooses it: its text and its mark pass clicks on to it.
        choose_.rows[i]->installEventFilter(this);
        choose_.rows[i]->setCursor(Qt::PointingHandCursor);
    }
    connect(choose_.sSpeedButton4, &QToolButton::clicked, &flow_, &words::WordReview::speak);
    // Space or Enter ends the pause after an answer, as in the other drills.
    for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), choose_.sPanel23), &QShortcut::activated, &drill,
                &words::HearChooseDrill::goOn);
    connect(choose_.sRadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        // A new pass: the prompt, the answers and the counters start again.
        choose_.clearQuestion();
        choose_.clearMarks();
        showCounters(2, 0, 0);
        applyChooseFonts();
        flow_.chooseMeaning(on);
    });
    connect(choose_.sCheckBox3, &QCheckBox::toggled, choose_.sLabel_TS, &QWidget::setVisible);
    connect(&drill, &words::HearChooseDrill::questionShown, this,
            [this](const QString& prompt, const QStringList& answers) {
                choose_.sLabel_TS->setText(prompt);
                choose_.sLabel_TS->setVisible(choose_.sCheckBox3->isChecked());
                for (int i = 0; i < 4; ++i) {
                    choose_.answers[i]->setText(answers.value(i));
                    // A row with no answer (a book of fewer than four words) is not offered.
                    choose_.rows[i]->setVisible(!answers.value(i).isEmpty());
                }
            });
    connect(&drill, &words::HearChooseDrill::questionCleared, this, [this] { choose_.clearQuestion(); });
    connect(&drill, &words::HearChooseDrill::marksCleared, this, [this] { choose_.clearMarks(); });
    connect(&drill, &words::HearChooseDrill::markShown, this,
            [this](int slot, words::HearChooseDrill::Mark mark) {
                QLabel* m = choose_.marks[qBound(0, slot, 3)];
                m->setPixmap(mark == words::HearChooseDrill::Mark::Right ? words::OkMark() : words::NoMark());
                m->show();
            });
    connect(&drill, &words::HearChooseDrill::countersShown, this,
            [this](int done, int total, int right, int wrong) {
                showCounters(2, done, total);
                choose_.sLabel_JS_ZQ->setText(QString::number(right));
                choose_.sLabel_JS_CW->setText(QString::number(wrong));
            });
}

void TWordFrame02::wireDictation() {
    for (int i = 0; i < 3; ++i)
        connect(dictation_.options[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                dictation_.setVisibility(i + 1);
                flow_.setDictationOption(i + 1);
            }
        });
    connect(dictation_.sEdit1, &QLineEdit::returnPressed, this,
            [this] { flow_.dictationAnswer(dictation_.sEdit1->text()); });
    connect(dictation_.sSpeedButton12, &QToolButton::clicked, this, [this] {
        flow_.speak();
        if (currentPage() == 2) dictation_.sEdit1->setFocus();
    });
    connect(&flow_, &words::WordReview::dictationShown, this,
            [this](const QString& word, const QString& phonetic, const QString& meaning) {
                dictation_.clear();
                dictation_.setVisibility(flow_.dictationOption());
                dictation_.TXie_DispLabel->setText(word);
                dictation_.TXie_RomanLabel->setText(phonetic);
                dictation_.TXie_ChineseLabel->setText(meaning);
            });
    connect(&flow_, &words::WordReview::dictationAnswered, this, [this](bool right) {
        dictation_.Image2->setPixmap(right ? words::OkMark() : words::NoMark());
        for (QLabel* l :
             {dictation_.TXie_DispLabel, dictation_.TXie_RomanLabel, dictation_.TXie_ChineseLabel})
            l->setVisible(true);
    });
    connect(&flow_, &words::WordReview::correctionShown, this, [this](const QString& html) {
        dictation_.TXie_MarkLabel->setText(html);
        dictation_.TXie_MarkLabel->show();
    });
    connect(&flow_, &words::WordReview::optionShown, this, [this](int option) {
        dictation_.options[qBound(1, option, 3) - 1]->setChecked(true);
        dictation_.setVisibility(option);
    });
    connect(&flow_, &words::WordReview::focusEdit, this, [this] {
        if (currentPage() == 2) dictation_.sEdit1->setFocus();
    });
}

void TWordFrame02::wireFlow() {
    using Flow = words::WordReview;
    connect(&flow_, &Flow::modeShown, this, &TWordFrame02::showMode);
    connect(&flow_, &Flow::modeImagesShown, this, [this](const QList<int>& images) {
        for (int m = 0; m < modes_.buttons.size(); ++m) ModeBar::setImage(modes_.buttons[m], images.value(m));
    });
    connect(&flow_, &Flow::positionCaptionShown, header_.LearnPositionLabel, &QLabel::setText);
    connect(&flow_, &Flow::headerShown, this, [this](const lesson::HeaderView& h) { header_.show(h); });
    connect(&flow_, &Flow::lessonShown, this, [this](const QString& lesson) {
        // Today's review spans every book.
        const QString book = flow_.todayReview() ? QString() : flow_.lesson().bookName;
        header_.showLesson(lesson, book, ReadBookLevels(s_.session).value(book));
    });
    connect(&flow_, &Flow::countersShown, this, &TWordFrame02::showCounters);
    connect(&flow_, &Flow::labelsCleared, this, [this](int mode) {
        if (mode == 1) recall_.clear();
    });
    connect(&flow_, &Flow::hintDue, this, &TWordFrame02::showHint);
}

// ---- module protocol

void TWordFrame02::StartModule() {
    header_.sLabel2->setText(QStringLiteral("英语发音次数:"));
    header_.showSpeed(s_.shell.speechRate);
    if (host()) flow_.setProgramCaption(host()->programCaption());
    flow_.StartModule();
    applyFonts();
}

bool TWordFrame02::currentWord(WordRecord* word) const {
    return const_cast<TWordFrame02*>(this)->flow().lesson().currentWord(word);
}

void TWordFrame02::ApplyScheme(const ColorScheme&) {
    // A new scheme re-polishes every widget; the module's display fonts must stay as they are.
    applyFonts();
}

// ---- showing

void TWordFrame02::showMode(int mode, const QList<int>& images) {
    for (int m = 0; m < modes_.buttons.size(); ++m) ModeBar::setImage(modes_.buttons[m], images.value(m));
    recall_.clear();
    choose_.clearQuestion();
    choose_.clearMarks();
    dictation_.clear();
    for (int m = 1; m <= 3; ++m) showCounters(m, 0, 0);
    choose_.sLabel_JS_ZQ->setText(QStringLiteral("0"));
    choose_.sLabel_JS_CW->setText(QStringLiteral("0"));
    {
        const QSignalBlocker block(choose_.sRadioButton1);
        choose_.sRadioButton1->setChecked(true);
    }
    applyChooseFonts();
    sPageControl1->setCurrentIndex(mode - 1);
    // Hear and choose sizes its five rows to the page: the notes keep their place under it.
    notes_.setKeepRoom(mode == 2);
    if (mode == 2) {
        layout()->activate();
        choose_.layoutRows();
    }
    // Option 1 stays checked when it is the stored one, but cannot be chosen again.
    dictation_.options[0]->setEnabled(mode != 3);
}

void TWordFrame02::showCounters(int mode, int done, int total) {
    QLabel* labels[3][2] = {{recall_.HX_JSLabel, recall_.HX_RecCount_Label},
                            {choose_.TXuan_JSLabel, choose_.TXuan_RecCount_Label},
                            {dictation_.TXie_JSLabel, dictation_.TXie_RecCount_Label}};
    if (mode < 1 || mode > 3) return;
    const bool blank = done == 0 && total == 0;
    labels[mode - 1][0]->setText(QStringLiteral("完成:") + (blank ? QString() : QString::number(done)));
    labels[mode - 1][1]->setText(QStringLiteral("总共:") + (blank ? QString() : QString::number(total)));
}

void TWordFrame02::applyFonts() {
    const QFont word = designFont(QStringLiteral("QvTahoma"), 36, true);
    const QFont phonetic = designFont(QStringLiteral("QvFrench Phonetic"), 22);
    const QFont meaning = designFont(QStringLiteral("宋体"), 22);
    for (QLabel* l : {recall_.HX_DispLabel, dictation_.TXie_DispLabel}) l->setFont(word);
    for (QLabel* l : {recall_.HX_RomanLabel, dictation_.TXie_RomanLabel}) l->setFont(phonetic);
    for (QLabel* l : {recall_.HX_ChineseLabel, dictation_.TXie_ChineseLabel}) l->setFont(meaning);
    dictation_.sEdit1->setFont(designFont(QStringLiteral("QvTahoma"), 24));
    applyChooseFonts();
}

void TWordFrame02::applyChooseFonts() {
    // Under 选择词意 the prompt is the word and the answers are meanings; under 选择单词 the reverse.
    const bool meaning = choose_.sRadioButton1->isChecked();
    const QFont word = designFont(QStringLiteral("QvTahoma"), 22, true);
    const QFont chinese = designFont(QStringLiteral("宋体"), 18);
    choose_.sPanel_DispTS->setText(meaning ? QStringLiteral("单词:") : QStringLiteral("词意:"));
    choose_.sLabel_TS->setFont(meaning ? word : chinese);
    for (QLabel* a : choose_.answers) a->setFont(meaning ? chinese : word);
}

void TWordFrame02::showHint() {
    if (host() && host()->fullScreenShowing()) return;
    ShowCourseHint(s_.dialogs, header_.SelLessonLabel, this);
}

// ---- events

bool TWordFrame02::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == recall_.HX_WordPanel) {
            flow_.clickWord();
        } else if (watched == recall_.HX_RomanLabel) {
            flow_.clickPhonetic();
            return true;
        } else if (watched == recall_.HX_MeaningPanel) {
            flow_.clickMeaning();
        }
        for (int i = 0; i < 4; ++i)
            if (watched == choose_.rows[i]) choose_.buttons[i]->click();
    }
    return ModuleFrame::eventFilter(watched, event);
}

void TWordFrame02::resizeEvent(QResizeEvent* event) {
    ModuleFrame::resizeEvent(event);
    s_.dialogs.hideBalloon();
    if (currentPage() == 1) choose_.layoutRows();
}

}  // namespace qv
