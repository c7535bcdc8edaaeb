#pragma once

#include <QDate>
#include <QHash>
#include <QString>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "record/record_stats.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace qv {

class BackgroundJob;

namespace record {
class CalendarHeatMap;
struct AccuracyChart;
}  // namespace record

// Module "学习记录" (RecordFrame): what the learning record says, in one scrolling page: today's
// figures, a calendar of study minutes over the last year, the progress of each lesson, the
// accuracy of each drill by week, the words most often answered wrong with a button that plays
// each, and an export of the whole record. The numbers come from record::ComputeStats; the page
// only shows them, in the colours of the current scheme.
class TRecordFrame : public ModuleFrame {
    Q_OBJECT
public:
    TRecordFrame(AppServices& services, QWidget* parent = nullptr);

    void StartModule() override;
    void LeaveModule() override;
    void ApplyScheme(const ColorScheme& scheme) override;

    // Reads the record again and shows it; refreshed() follows.
    void refresh();
    const record::RecordStats& stats() const { return stats_; }
    // The day the page counts as today (the clock's date).
    QDate today() const;

    // For sections that other parts of the program add: a figure among today's (its value label
    // is returned, to be filled on refreshed()), and a titled section placed after the built-in
    // ones (its layout is returned).
    QLabel* addTodayFigure(const QString& caption, const QString& objectName);
    QVBoxLayout* addSection(const QString& title, const QString& objectName);

    // "导出" : the whole record as a CSV file the learner chooses. False when nothing was written.
    bool exportCsv();
    // The recording of a word of the wrong-words list (row 0..), from the book it was learned in.
    bool playWrongWord(int row);

signals:
    void refreshed();

private:
    QWidget* section(const QString& title, const QString& objectName, QWidget* content);
    void showToday();
    void showCalendar();
    void showLessons();
    void showChart();
    void showWrongWords();
    void styleChart();
    void readLevels();

    AppServices& s_;
    record::RecordStats stats_;
    lesson::RecordSnapshot snapshot_;
    QVBoxLayout* sections_ = nullptr;
    QGridLayout* todayGrid_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QLabel *todayMinutes_ = nullptr, *todayAnswers_ = nullptr, *todayAccuracy_ = nullptr,
           *todayItems_ = nullptr;
    record::CalendarHeatMap* heatMap_ = nullptr;
    QTableWidget* lessons_ = nullptr;
    const record::AccuracyChart* charts_ = nullptr;  // null when its library is missing
    QWidget* chart_ = nullptr;
    QTableWidget* wrong_ = nullptr;
    QPushButton* export_ = nullptr;
    int figures_ = 0;
    // The catalogue's school level of each book, read on a worker when the page first starts.
    BackgroundJob* levelsJob_ = nullptr;
    QHash<QString, QString> levels_;
};

}  // namespace qv
