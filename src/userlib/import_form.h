#pragma once

#include <QDialog>
#include <memory>

#include "app/app_services.h"
#include "library_kind.h"
#include "workbook.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace qv {

class BackgroundJob;

namespace userlib {
class SheetModel;
struct ImportCounts;
}  // namespace userlib

// The import dialog: a workbook and sheet, the preview, the column choices and the import into a
// unit (split into groups of the group size) or into one group. The import runs on a worker with a
// connection of its own while the dialog shows its progress; 取消 or closing the dialog stops it
// after the batch being written. An import that ends in any way accepts the dialog, so the library
// frame reloads its groups with every committed batch.
class ImportForm : public QDialog {
    Q_OBJECT
public:
    ImportForm(AppServices& services, const userlib::LibraryKind& kind, bool wholeUnit,
               QWidget* parent = nullptr);
    ~ImportForm() override;

    // Resets the dialog for a target: the unit (and, for a group import, the group's full name).
    void prepare(const QString& unit, const QString& group);
    // Shows the dialog modally, centred over area; true when an import completed.
    bool showCentred(const QRect& area);

    // Loads sheet index of the chosen workbook into the preview. The workbook is opened and its
    // sheets are read on a worker (a hostile file may take seconds before it is refused); the
    // dialog stays responsive, and sheetRead() tells that the preview or the message is up.
    void loadSheet(int index);
    bool reading() const;
    const userlib::SheetData& sheet() const { return sheet_; }
    bool importing() const;
    // Stops a running import and waits for it, for leaving the module: its end is told as usual.
    void stopImport();

signals:
    // The import ended (completed, stopped or failed) and its messages were shown.
    void importEnded();
    // A workbook or sheet read ended: the preview shows it, or the learner was told why not.
    void sheetRead();

public slots:
    void chooseFile();
    void importRows();
    void reject() override;

private:
    QComboBox* columnList(const char* name);
    void hint(QWidget* at, const QString& text);
    void clearPreview();
    void setImporting(bool on);
    struct Reading;
    // Reads on the worker: opens path first when book is null, then reads sheet index.
    void startReading(std::unique_ptr<userlib::Workbook> book, const QString& path, int index);
    void readingFinished();
    void showSheet();
    void importFinished(bool stopped);

    AppServices& s_;
    userlib::LibraryKind kind_;
    bool wholeUnit_;
    QString unit_, group_;
    std::unique_ptr<userlib::Workbook> book_;
    userlib::SheetData sheet_;
    userlib::SheetModel* model_ = nullptr;

    QLineEdit* file_ = nullptr;
    QPushButton* choose_ = nullptr;
    QComboBox* sheets_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    QSpinBox* groupSize_ = nullptr;
    QCheckBox* dropFirst_ = nullptr;
    QComboBox* textColumn_ = nullptr;
    QComboBox* partColumn_ = nullptr;
    QComboBox* meaningColumn_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* footer_ = nullptr;
    QWidget* progressPanel_ = nullptr;
    QLabel* progressCaption_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* cancel_ = nullptr;
    BackgroundJob* job_ = nullptr;
    BackgroundJob* reader_ = nullptr;
    std::shared_ptr<Reading> reading_;  // while reader_ runs; the worker alone touches it then
    QString failure_;
    std::shared_ptr<userlib::ImportCounts> counts_;
    bool leaving_ = false;
};

// The four dialogs by what they import where.
class TWordImportForm1 : public ImportForm {
    Q_OBJECT
public:
    TWordImportForm1(AppServices& s, QWidget* parent = nullptr)
        : ImportForm(s, userlib::LibraryKind::Words(), true, parent) {}
};
class TWordImportForm2 : public ImportForm {
    Q_OBJECT
public:
    TWordImportForm2(AppServices& s, QWidget* parent = nullptr)
        : ImportForm(s, userlib::LibraryKind::Words(), false, parent) {}
};
class TSentenceImportForm1 : public ImportForm {
    Q_OBJECT
public:
    TSentenceImportForm1(AppServices& s, QWidget* parent = nullptr)
        : ImportForm(s, userlib::LibraryKind::Sentences(), true, parent) {}
};
class TSentenceImportForm2 : public ImportForm {
    Q_OBJECT
public:
    TSentenceImportForm2(AppServices& s, QWidget* parent = nullptr)
        : ImportForm(s, userlib::LibraryKind::Sentences(), false, parent) {}
};

}  // namespace qv
