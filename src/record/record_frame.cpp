#include "record_frame.h"

#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/course_catalogue.h"
#include "app/due_forecast_panel.h"
#include "app/system_settings.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/session.h"
#include "lesson/review_states.h"
#include "media/sound_service.h"
#include "platform/background_job.h"
#include "platform/clock.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "platform/plugin_library.h"
#include "record/accuracy_chart.h"
#include "record/calendar_heat_map.h"
#include "record/word_clip.h"

namespace qv {

namespace {

QLabel* figure(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPixelSize(26);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QTableWidget* table(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The chart's library, loaded with the first page of the run and kept for the next.
PluginLibrary& chartLibrary() {
    static PluginLibrary library(QStringLiteral("quorvel_charts.so"));
    return library;
}

}  // namespace

TRecordFrame::TRecordFrame(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("RecordScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Everything fits the width; only the page's length scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("RecordPage"));
    scroll->setWidget(page);
    sections_ = new QVBoxLayout(page);
    sections_->setContentsMargins(12, 8, 12, 12);
    sections_->setSpacing(10);

    // Title row: the page's name and the export.
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("学习记录"), page);
    QFont tf = title->font();
    tf.setPixelSize(22);
    tf.setBold(true);
    title->setFont(tf);
    head->addWidget(title);
    head->addStretch(1);
    export_ = new QPushButton(QStringLiteral("导出记录(CSV)"), page);
    export_->setObjectName(QStringLiteral("ExportButton"));
    export_->setToolTip(QStringLiteral("把全部学习记录保存为表格文件（CSV），可用电子表格软件打开"));
    connect(export_, &QPushButton::clicked, this, [this] { exportCsv(); });
    head->addWidget(export_);
    sections_->addLayout(head);

    emptyLabel_ = new QLabel(
        QStringLiteral("还没有学习记录。在单词初记、单词复习、朗读句子和单词游戏里学过的内容都会记在这里。"),
        page);
    emptyLabel_->setObjectName(QStringLiteral("EmptyLabel"));
    emptyLabel_->setWordWrap(true);
    sections_->addWidget(emptyLabel_);

    auto* today = new QWidget(page);
    todayGrid_ = new QGridLayout(today);
    todayMinutes_ = addTodayFigure(QStringLiteral("学习时间"), QStringLiteral("TodayMinutesLabel"));
    todayAnswers_ = addTodayFigure(QStringLiteral("答题"), QStringLiteral("TodayAnswersLabel"));
    todayAccuracy_ = addTodayFigure(QStringLiteral("正确率"), QStringLiteral("TodayAccuracyLabel"));
    todayItems_ = addTodayFigure(QStringLiteral("学过的单词和句子"), QStringLiteral("TodayItemsLabel"));
    sections_->addWidget(section(QStringLiteral("今天"), QStringLiteral("TodaySection"), today));

    heatMap_ = new record::CalendarHeatMap(page);
    heatMap_->setObjectName(QStringLiteral("HeatMap"));
    sections_->addWidget(section(QStringLiteral("学习日历（最近一年，每天的学习分钟数）"),
                                 QStringLiteral("CalendarSection"), heatMap_));

    lessons_ = table(page, QStringLiteral("LessonTable"),
                     {QStringLiteral("书"), QStringLiteral("单元"), QStringLiteral("课"),
                      QStringLiteral("学过"), QStringLiteral("答对过"), QStringLiteral("已完成")});
    lessons_->setMinimumHeight(200);
    sections_->addWidget(section(QStringLiteral("各课进度"), QStringLiteral("LessonSection"), lessons_));

    // Without its library the chart's place says why; the rest of the page works as ever.
    QWidget* chartPlace = nullptr;
    if ((charts_ = chartLibrary().api<record::AccuracyChart>())) {
        chart_ = charts_->create(page);
        chart_->setObjectName(QStringLiteral("AccuracyChart"));
        chart_->setMinimumHeight(300);
        chartPlace = chart_;
    } else {
        auto* missing = new QLabel(chartLibrary().error(), page);
        missing->setObjectName(QStringLiteral("AccuracyChartMissing"));
        missing->setWordWrap(true);
        chartPlace = missing;
    }
    sections_->addWidget(
        section(QStringLiteral("各种练习的正确率（按周）"), QStringLiteral("AccuracySection"), chartPlace));

    wrong_ = table(page, QStringLiteral("WrongTable"),
                   {QStringLiteral("单词"), QStringLiteral("答错"), QStringLiteral("答题"),
                    QStringLiteral("所在课"), QStringLiteral("发音")});
    wrong_->setMinimumHeight(220);
    // The lesson's name takes the room; the play buttons keep their size.
    wrong_->horizontalHeader()->setStretchLastSection(false);
    wrong_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    sections_->addWidget(section(QStringLiteral("最常答错的单词"), QStringLiteral("WrongSection"), wrong_));
    sections_->addStretch(1);

    // The spaced review: today's count among today's figures, the next 30 days in a section.
    if (s_.review) {
        QLabel* due = addTodayFigure(QStringLiteral("今日复习"), QStringLiteral("TodayDueLabel"));
        auto* forecast = new DueForecastPanel(page);
        addSection(QStringLiteral("今日复习与未来30天"), QStringLiteral("ReviewSection"))
            ->addWidget(forecast);
        forecast->setSource(s_.review);
        const auto showDue = [this, due] {
            const std::optional<int> n = s_.review->dueToday();
            due->setText(n ? QStringLiteral("%1 个单词").arg(*n) : QStringLiteral("…"));
        };
        connect(this, &TRecordFrame::refreshed, due, showDue);
        s_.review->watchDue(due, showDue);
    }
}

QWidget* TRecordFrame::section(const QString& title, const QString& objectName, QWidget* content) {
    auto* box = new QFrame(content->parentWidget());
    box->setObjectName(objectName);
    box->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(box);
    auto* heading = new QLabel(title, box);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPixelSize(16);
    heading->setFont(f);
    col->addWidget(heading);
    content->setParent(box);
    col->addWidget(content);
    return box;
}

QLabel* TRecordFrame::addTodayFigure(const QString& caption, const QString& objectName) {
    QWidget* holder = todayGrid_->parentWidget();
    QLabel* value = figure(holder, objectName);
    auto* name = new QLabel(caption, holder);
    name->setAlignment(Qt::AlignCenter);
    todayGrid_->addWidget(value, 0, figures_);
    todayGrid_->addWidget(name, 1, figures_);
    ++figures_;
    return value;
}

QVBoxLayout* TRecordFrame::addSection(const QString& title, const QString& objectName) {
    auto* content = new QWidget(sections_->parentWidget());
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // Before the closing stretch.
    sections_->insertWidget(sections_->count() - 1, section(title, objectName, content));
    return layout;
}

QDate TRecordFrame::today() const {
    return QDateTime::fromMSecsSinceEpoch(s_.clock.msecsSinceEpoch()).date();
}

void TRecordFrame::StartModule() {
    ApplyScheme(ColorScheme::byIndex(SystemSettings(s_.settings).skinColor()));
    readLevels();
    refresh();
}

// Opening the catalogue can mean deriving its key, tens of milliseconds the first click on the
// page must not wait for: the levels are read on a worker, and the lesson table names the bare
// books until they come.
void TRecordFrame::readLevels() {
    if (levelsJob_) return;
    const data::Database* menu = s_.session.find(QString::fromLatin1(data::kMenuData));
    if (!menu) return;
    const ConnectionInfo catalogue{menu->fileName(), menu->password()};
    auto levels = std::make_shared<QHash<QString, QString>>();
    levelsJob_ = new BackgroundJob(this);
    connect(levelsJob_, &BackgroundJob::finished, this, [this, levels] {
        levels_ = *levels;
        if (!levels_.isEmpty()) showLessons();
    });
    levelsJob_->start([catalogue, levels](const JobControl&) {
        *levels = ReadBookLevels(catalogue);
        return QString();
    });
}

void TRecordFrame::LeaveModule() {
    if (s_.soundService) s_.soundService->StopClip();
}

void TRecordFrame::refresh() {
    snapshot_ = s_.record ? s_.record->snapshot() : lesson::RecordSnapshot{};
    stats_ = record::ComputeStats(snapshot_, today());
    emptyLabel_->setVisible(snapshot_.rows.empty());
    showToday();
    showCalendar();
    showLessons();
    showChart();
    showWrongWords();
    emit refreshed();
}

void TRecordFrame::showToday() {
    const record::RecordStats::Today& t = stats_.today;
    todayMinutes_->setText(QStringLiteral("%1 分钟").arg((t.studyMs + 30000) / 60000));
    todayAnswers_->setText(QStringLiteral("%1 题").arg(t.answers));
    todayAccuracy_->setText(t.answers ? QStringLiteral("%1%").arg(t.accuracyPercent()) : QStringLiteral("—"));
    todayItems_->setText(QStringLiteral("%1 个").arg(t.itemsMet));
}

void TRecordFrame::showCalendar() {
    QList<QPair<QDate, int>> days;
    days.reserve(stats_.calendar.size());
    for (const auto& d : stats_.calendar) days.append({d.date, d.minutes});
    heatMap_->setDays(days);
}

void TRecordFrame::showLessons() {
    lessons_->setRowCount(int(stats_.lessons.size()));
    for (int r = 0; r < stats_.lessons.size(); ++r) {
        const auto& l = stats_.lessons[r];
        lessons_->setItem(r, 0, cell(BookWithLevel(l.place.book, levels_)));
        lessons_->setItem(r, 1, cell(l.place.unit));
        lessons_->setItem(r, 2, cell(l.place.lesson));
        lessons_->setItem(r, 3, cell(QString::number(l.met), true));
        lessons_->setItem(r, 4, cell(QString::number(l.rightOnce), true));
        lessons_->setItem(r, 5, cell(l.finished.join(QStringLiteral("、"))));
    }
    lessons_->resizeColumnsToContents();
}

void TRecordFrame::showChart() {
    if (!charts_) return;
    charts_->show(chart_, stats_.drills);
    styleChart();
}

void TRecordFrame::styleChart() {
    if (charts_) charts_->style(chart_, palette());
}

void TRecordFrame::showWrongWords() {
    wrong_->setRowCount(int(stats_.mostWrong.size()));
    for (int r = 0; r < stats_.mostWrong.size(); ++r) {
        const auto& w = stats_.mostWrong[r];
        wrong_->setItem(r, 0, cell(w.text));
        wrong_->setItem(r, 1, cell(QString::number(w.wrong), true));
        wrong_->setItem(r, 2, cell(QString::number(w.answers), true));
        // Lesson names repeat across books (问候语): the book tells which one.
        wrong_->setItem(r, 3,
                        cell(w.place.book.isEmpty() ? w.place.lesson
                                                    : w.place.book + QStringLiteral(" · ") + w.place.lesson));
        auto* play = new QToolButton(wrong_);
        play->setObjectName(QStringLiteral("PlayButton%1").arg(r));
        play->setText(QStringLiteral("▶ 播放"));
        play->setToolTip(QStringLiteral("播放“%1”的读音").arg(w.text));
        play->setAccessibleName(QStringLiteral("播放 %1").arg(w.text));
        connect(play, &QToolButton::clicked, this, [this, r] { playWrongWord(r); });
        wrong_->setCellWidget(r, 4, play);
    }
    wrong_->resizeColumnsToContents();
}

bool TRecordFrame::playWrongWord(int row) {
    if (row < 0 || row >= stats_.mostWrong.size() || !s_.soundService) return false;
    const auto& w = stats_.mostWrong[row];
    const QByteArray clip = record::FindWordClip(s_, w.place, w.text);
    if (clip.isEmpty()) {
        s_.dialogs.messageBox(QStringLiteral("没有找到“%1”的录音。").arg(w.text), QStringLiteral("提示"),
                              MsgIcon::Information, MsgButton::Ok, this);
        return false;
    }
    s_.soundService->PlayRecordClip(clip, false, s_.shell.speechRate);
    return true;
}

bool TRecordFrame::exportCsv() {
    const QString name = QStringLiteral("学习记录(%1).csv").arg(today().toString(QStringLiteral("yyyyMMdd")));
    const QString path = s_.dialogs.saveFile(QStringLiteral("导出学习记录"), QDir::home().filePath(name),
                                             QStringLiteral("CSV 表格文件 (*.csv)"), this);
    if (path.isEmpty()) return false;
    // Read again, so the file has every row up to now.
    snapshot_ = s_.record ? s_.record->snapshot() : lesson::RecordSnapshot{};
    QSaveFile file(path);
    const bool ok =
        file.open(QIODevice::WriteOnly) && file.write(record::RecordCsv(snapshot_)) >= 0 && file.commit();
    s_.dialogs.messageBox(ok ? QStringLiteral("学习记录已经导出到：%1").arg(QDir::toNativeSeparators(path))
                             : QStringLiteral("学习记录导出失败，请检查磁盘空间和写入权限。"),
                          QStringLiteral("提示"), ok ? MsgIcon::Information : MsgIcon::Warning, MsgButton::Ok,
                          this);
    return ok;
}

void TRecordFrame::ApplyScheme(const ColorScheme& scheme) {
    setPalette(scheme.palette());
    heatMap_->setAccent(scheme.palette().color(QPalette::Highlight));
    styleChart();
}

}  // namespace qv
