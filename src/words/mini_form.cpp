#include "mini_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "app/catalogue_menu.h"
#include "app/shell_state.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/session.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv {

namespace {
const QString kSelectLesson = QStringLiteral("选择课程");
}

TMiniForm::TMiniForm(AppServices& services, QWidget* parent)
    // A tool window on top that does not take the keyboard from the program the learner works in.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      s_(services),
      loop_(services, this) {
    setObjectName(QStringLiteral("MiniForm"));
    setWindowTitle(QStringLiteral("迷你窗口"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sPanel2 = new QLabel(QStringLiteral("+"), this);
    sPanel2->setObjectName(QStringLiteral("sPanel2"));
    sPanel2->setFixedWidth(13);
    sPanel2->setAlignment(Qt::AlignCenter);
    sPanel2->setCursor(Qt::SizeAllCursor);
    sPanel2->setToolTip(QStringLiteral("按住拖动窗口"));
    MinisPanel = new QFrame(this);
    MinisPanel->setObjectName(QStringLiteral("MinisPanel"));
    MinisPanel->setFixedHeight(68);
    MinisPanel->setFrameShape(QFrame::StyledPanel);
    MinisPanel->setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(MinisPanel);
    col->setContentsMargins(10, 4, 10, 4);
    LearnDisp_Label = new QLabel(MinisPanel);
    LearnDisp_Label->setObjectName(QStringLiteral("LearnDisp_Label"));
    ChineseDisp_Label = new QLabel(MinisPanel);
    ChineseDisp_Label->setObjectName(QStringLiteral("ChineseDisp_Label"));
    LearnDisp_Label->setFont(designFont(QStringLiteral("QvTahoma"), 20, true));
    ChineseDisp_Label->setFont(designFont(QStringLiteral("宋体"), 16));
    for (QLabel* l : {LearnDisp_Label, ChineseDisp_Label}) {
        l->setMinimumWidth(320);
        col->addWidget(l);
    }
    row->addWidget(sPanel2);
    row->addWidget(MinisPanel, 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{sPanel2, MinisPanel, LearnDisp_Label, ChineseDisp_Label})
        w->installEventFilter(this);

    buildMenu();
    Timer_Hint.setObjectName(QStringLiteral("Timer_Hint"));
    Timer_Hint.setParent(this);
    Timer_Hint.setInterval(2000);
    connect(&Timer_Hint, &QTimer::timeout, this, &TMiniForm::Timer_HintTimer);

    connect(&loop_, &words::MiniWordLoop::rowShown, this,
            [this](const QString& word, const QString& meaning) {
                LearnDisp_Label->setText(word);
                ChineseDisp_Label->setText(meaning);
                adjustSize();
            });
    connect(&loop_, &words::MiniWordLoop::labelsCleared, this, [this] {
        LearnDisp_Label->clear();
        ChineseDisp_Label->clear();
    });
    connect(&loop_, &words::MiniWordLoop::courseChanged, this, &TMiniForm::startCourseLoader);
    connect(&loader_, &CatalogueLoader::built, this, [this](const QList<CatalogueNode>& tree) {
        FillCatalogueMenu(WordLibSelect_Menu, tree, this,
                          [this](const CourseChoice& choice) { loop_.ChooseLesson(choice); });
        insertCourseMenu();
    });
    // Whenever another of the program's windows takes the front, this one stays above it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState) {
        if (isVisible() && !QApplication::activePopupWidget()) raise();
    });
}

TMiniForm::~TMiniForm() {
    loader_.wait();
}

ClipEndListener* TMiniForm::clipEndListener() {
    return &loop_.autoSpeak();
}

void TMiniForm::buildMenu() {
    MiniForm_PopupMenu = new QMenu(this);
    MiniForm_PopupMenu->setObjectName(QStringLiteral("MiniForm_PopupMenu"));
    WordLibSelect_Menu = new QMenu(kSelectLesson, this);
    WordLibSelect_Menu->setObjectName(QStringLiteral("WordLibSelect_Menu"));
    auto item = [](QMenu* menu, const char* name, const QString& caption, bool checkable = false) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        return a;
    };
    QMenu* m = MiniForm_PopupMenu;
    M_AutoPlay = item(m, "M_AutoPlay", QStringLiteral("自动播放"));
    M_Stop = item(m, "M_Stop", QStringLiteral("停止播放"));
    m->addSeparator();
    m->addSeparator();
    M_RandomOrder = item(m, "M_RandomOrder", QStringLiteral("随机顺序"), true);
    M_SpeakChinese = item(m, "M_SpeakChinese", QStringLiteral("汉语发音"), true);
    M_Mute = item(m, "M_Mute", QStringLiteral("关闭发音"), true);
    QMenu* counts = m->addMenu(QStringLiteral("发音次数"));
    M_Timers_Add = item(counts, "M_Timers_Add", QStringLiteral("增加一次"));
    M_Timers_Dec = item(counts, "M_Timers_Dec", QStringLiteral("减少一次"));
    counts->addSeparator();
    M_Timers = item(counts, "M_Timers", QString());
    QMenu* pause = m->addMenu(QStringLiteral("间隔时间"));
    M_JGTimer_Add = item(pause, "M_JGTimer_Add", QStringLiteral("增加一秒"));
    M_JGTimer_Dec = item(pause, "M_JGTimer_Dec", QStringLiteral("减少一秒"));
    pause->addSeparator();
    M_JGTimer = item(pause, "M_JGTimer", QString());
    m->addSeparator();
    M_Return = item(m, "M_Return", QStringLiteral("返    回"));

    connect(m, &QMenu::aboutToShow, this, &TMiniForm::updateMenu);
    connect(M_AutoPlay, &QAction::triggered, &loop_, &words::MiniWordLoop::AutoPlay);
    connect(M_Stop, &QAction::triggered, &loop_, &words::MiniWordLoop::StopPlay);
    connect(M_RandomOrder, &QAction::triggered, &loop_, &words::MiniWordLoop::ToggleRandomOrder);
    connect(M_SpeakChinese, &QAction::triggered, &loop_, &words::MiniWordLoop::ToggleSpeakChinese);
    connect(M_Mute, &QAction::triggered, &loop_, &words::MiniWordLoop::ToggleMute);
    connect(M_Timers_Add, &QAction::triggered, &loop_, [this] { loop_.AddCount(1); });
    connect(M_Timers_Dec, &QAction::triggered, &loop_, [this] { loop_.AddCount(-1); });
    connect(M_JGTimer_Add, &QAction::triggered, &loop_, [this] { loop_.AddPause(1); });
    connect(M_JGTimer_Dec, &QAction::triggered, &loop_, [this] { loop_.AddPause(-1); });
    connect(M_Return, &QAction::triggered, this, &QWidget::close);
}

void TMiniForm::updateMenu() {
    M_AutoPlay->setEnabled(!loop_.playing());
    M_Stop->setEnabled(loop_.playing());
    M_RandomOrder->setChecked(loop_.randomOrder());
    M_SpeakChinese->setChecked(loop_.speakChinese());
    M_Mute->setChecked(loop_.mute());
    const int count = loop_.settings().qvSpeakCiShu();
    const int seconds = loop_.settings().jgTime();
    M_Timers->setText(QStringLiteral("发音次数[%1]").arg(count));
    M_JGTimer->setText(QStringLiteral("间隔时间[%1]").arg(seconds));
    M_Timers_Dec->setEnabled(count >= 2);
    M_JGTimer_Dec->setEnabled(seconds >= 2);
}

void TMiniForm::startCourseLoader() {
    const auto info = [this](const char* name) {
        const data::Database* db = s_.session.find(QLatin1String(name));
        return db ? ConnectionInfo{db->fileName(), db->password()} : ConnectionInfo{};
    };
    loader_.start(info(data::kMenuData), info(data::kUserData), loop_.currentCourse());
}

void TMiniForm::insertCourseMenu() {
    removeCourseMenu();
    WordLibSelect_Menu->setTitle(kSelectLesson);
    MiniForm_PopupMenu->insertMenu(MiniForm_PopupMenu->actions().value(3), WordLibSelect_Menu);
}

void TMiniForm::removeCourseMenu() {
    MiniForm_PopupMenu->removeAction(WordLibSelect_Menu->menuAction());
}

void TMiniForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    loop_.Show();
    startCourseLoader();
    if (s_.shell.hintCounter > 0) Timer_Hint.start();
}

void TMiniForm::Timer_HintTimer() {
    Timer_Hint.stop();
    if (!isVisible()) return;
    const QPoint at = MinisPanel->mapToGlobal(QPoint(MinisPanel->width() * 5 / 7, MinisPanel->height() / 3));
    s_.dialogs.showBalloon(QStringLiteral("提示："), QStringLiteral("点击这里，有选择菜单！"),
                           QRect(at, QSize(1, 1)), 5000, this);
}

void TMiniForm::closeEvent(QCloseEvent* event) {
    s_.dialogs.hideBalloon();
    Timer_Hint.stop();
    loop_.Close();
    removeCourseMenu();
    QWidget::closeEvent(event);
}

bool TMiniForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched == sPanel2 && me->button() == Qt::LeftButton) {
            // The "+" strip drags the borderless window.
            if (QWindow* w = windowHandle()) w->startSystemMove();
            return true;
        }
        if (watched != sPanel2) {
            // Below the window, so that the menu never hides the word it is about.
            const QPoint at(me->globalPosition().toPoint().x(), mapToGlobal(QPoint(0, height())).y());
            MiniForm_PopupMenu->popup(at);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
