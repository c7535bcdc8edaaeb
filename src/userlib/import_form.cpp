/*
 * Runs the batch import of words or sentences from a workbook into one unit or group of the
 * learner's library. Reading and importing each have a background job: a chosen file or sheet goes
 * through startReading to the worker and comes back in readingFinished, which fills the grid and
 * the column lists from sheet_. importRows then checks the choices, notes the import in the
 * journal and starts the second job on a copy of that sheet. importFinished closes the journal
 * entry, tells the outcome and accepts the dialog. prepare has to be called before each showing,
 * as it sets the target and empties what the last file left.
 */
#include "import_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/session.h"
#include "import_journal.h"
#include "library_importer.h"
#include "platform/background_job.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "sheet_model.h"
#include "user_library_store.h"

namespace qv {

using userlib::WorkbookError;

namespace {
const QString kCaption = QStringLiteral("提示");
}

// The kind and wholeUnit decide which controls exist: unitLabel_ and groupSize_ are made only for
// a whole unit, partColumn_ only for words. The other methods therefore test these three pointers,
// or wholeUnit_, before they use them.
ImportForm::ImportForm(AppServices& services, const userlib::LibraryKind& kind, bool wholeUnit,
                       QWidget* parent)
    : QDialog(parent), s_(services), kind_(kind), wholeUnit_(wholeUnit) {
    const QString className = QString::fromLatin1(metaObject()->className());
    setObjectName(className.startsWith(QLatin1String("qv::T")) ? className.mid(5) : className);
    setWindowTitle(
        kind.words ? (wholeUnit ? QStringLiteral("单词批量导入(单元)") : QStringLiteral("单词批量导入(组)"))
                   : (wholeUnit ? QStringLiteral("句子批量导入(单元)") : QStringLiteral("句子批量导入(组)")));
    resize(kind.words ? 760 : 720, 560);
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    root->addLayout(top);

    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("sEdit1"));
    choose_ = new QPushButton(QStringLiteral("选择..."), this);
    choose_->setObjectName(QStringLiteral("sBitBtn1"));
    top->addWidget(new QLabel(kind.words ? QStringLiteral("词库文件:") : QStringLiteral("句库文件:"), this),
                   0, 0);
    top->addWidget(file_, 0, 1, 1, 3);
    top->addWidget(choose_, 0, 4);

    sheets_ = new QComboBox(this);
    sheets_->setObjectName(QStringLiteral("sComboBox1"));
    top->addWidget(new QLabel(QStringLiteral("工作表:"), this), 1, 0);
    top->addWidget(sheets_, 1, 1);
    if (wholeUnit) {
        unitLabel_ = new QLabel(this);
        unitLabel_->setObjectName(QStringLiteral("sLabel4"));
        top->addWidget(unitLabel_, 1, 2);
        groupSize_ = new QSpinBox(this);
        groupSize_->setObjectName(QStringLiteral("sDecimalSpinEdit1"));
        // The minimum of 1 keeps a whole-unit import distinct from a group import, for which
        // importRows passes a group size of 0.
        groupSize_->setRange(1, 100000);
        groupSize_->setSingleStep(1);
        groupSize_->setValue(15);
        top->addWidget(
            new QLabel(kind.words ? QStringLiteral("每组词数:") : QStringLiteral("每组数量:"), this), 1, 3);
        top->addWidget(groupSize_, 1, 4);
    }
    dropFirst_ = new QCheckBox(QStringLiteral("去掉首行"), this);
    dropFirst_->setObjectName(QStringLiteral("sCheckBox1"));
    top->addWidget(dropFirst_, 2, 0, 1, 2);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto addColumn = [&](const QString& label, const char* name) {
        columns->addWidget(new QLabel(label, this));
        QComboBox* box = columnList(name);
        columns->addWidget(box, 1);
        return box;
    };
    textColumn_ = addColumn(kind.words ? QStringLiteral("单词:") : QStringLiteral("句子:"), "sComboBox2");
    if (kind.words) {
        partColumn_ = addColumn(QStringLiteral("词性:"), "sComboBox3");
        meaningColumn_ = addColumn(QStringLiteral("词意:"), "sComboBox4");
    } else {
        // The object name sComboBox3 belongs to the meaning here but to the part of speech in the
        // word form, so a lookup by name has to know the kind.
        meaningColumn_ = addColumn(QStringLiteral("句意:"), "sComboBox3");
    }
    root->addWidget(new QLabel(QStringLiteral("说明:点击下拉框，选择与下面列表中相对应的列名"), this));

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("sDBGrid1"));
    model_ = new userlib::SheetModel(this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setDefaultSectionSize(kind.words ? 206 : 310);
    grid_->setFont(designFont(QStringLiteral("QvTahoma"), 13));
    grid_->horizontalHeader()->setFont(designFont(QStringLiteral("宋体"), 13));
    root->addWidget(grid_, 1);
    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("sDBGrid1Footer"));
    footer_->setFont(designFont(QStringLiteral("宋体"), 13));
    // The same width as a default grid column, 206 for words and 310 for sentences; change both
    // together.
    footer_->setFixedWidth(kind.words ? 206 : 310);
    footer_->setAlignment(Qt::AlignCenter);
    root->addWidget(footer_);

    progressPanel_ = new QWidget(this);
    progressPanel_->setObjectName(QStringLiteral("sPanel6"));
    auto* pl = new QHBoxLayout(progressPanel_);
    progressCaption_ = new QLabel(progressPanel_);
    progressCaption_->setObjectName(QStringLiteral("sPanel6Caption"));
    pl->addWidget(progressCaption_);
    progress_ = new QProgressBar(progressPanel_);
    progress_->setObjectName(QStringLiteral("sProgressBar1"));
    pl->addWidget(progress_, 1);
    root->addWidget(progressPanel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    import_ = new QPushButton(QStringLiteral("导 入"), this);
    import_->setObjectName(QStringLiteral("sBitBtn2"));
    cancel_ = new QPushButton(QStringLiteral("取 消"), this);
    cancel_->setObjectName(QStringLiteral("sBitBtn3"));
    buttons->addWidget(import_);
    buttons->addWidget(cancel_);
    root->addLayout(buttons);

    connect(choose_, &QPushButton::clicked, this, &ImportForm::chooseFile);
    connect(import_, &QPushButton::clicked, this, &ImportForm::importRows);
    connect(cancel_, &QPushButton::clicked, this, &ImportForm::reject);
    // activated comes only from the user's choice. The setCurrentIndex calls in loadSheet and
    // readingFinished do not raise it, so filling the list cannot start another read.
    connect(sheets_, &QComboBox::activated, this, &ImportForm::loadSheet);
    job_ = new BackgroundJob(this);
    connect(job_, &BackgroundJob::progress, this, [this](int done) { progress_->setValue(done); });
    // Kept until importFinished, which takes a non-empty failure_ as the sign that the import
    // failed.
    connect(job_, &BackgroundJob::failed, this, [this](const QString& message) { failure_ = message; });
    connect(job_, &BackgroundJob::finished, this, &ImportForm::importFinished);
    reader_ = new BackgroundJob(this);
    connect(reader_, &BackgroundJob::finished, this, &ImportForm::readingFinished);
    // Has to come last: prepare waits on reader_ and resets the widgets made above.
    prepare(QString(), QString());
}

ImportForm::~ImportForm() = default;

QComboBox* ImportForm::columnList(const char* name) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Empties the grid, the column lists and the footer, but leaves the workbook and its sheet names
// alone, so another sheet can still be picked.
void ImportForm::clearPreview() {
    // The model holds a pointer to sheet_, so it is detached before the data under it is replaced.
    model_->setSheet(nullptr);
    sheet_ = userlib::SheetData();
    for (QComboBox* box : {textColumn_, partColumn_, meaningColumn_})
        if (box) {
            box->clear();
            // The blank first item stands for "no column chosen". It shifts the rest by one: sheet
            // column 0 is item 1, column 1 is item 2.
            box->addItem(QString());
        }
    footer_->clear();
}

void ImportForm::prepare(const QString& unit, const QString& group) {
    // Waits for a read under way first, so the worker is not still busy with the former file while
    // the fields are reset.
    reader_->waitForDone();
    unit_ = unit;
    group_ = group;
    if (unitLabel_) unitLabel_->setText(QStringLiteral("单元名称:") + unit);
    file_->clear();
    sheets_->clear();
    book_.reset();
    clearPreview();
    progressPanel_->hide();
    progress_->setValue(0);
    dropFirst_->setChecked(false);
    if (groupSize_) groupSize_->setValue(15);
}

// Blocks until the dialog closes. A 760 by 560 form in a 1280 by 800 area at the origin lands at
// (260, 120). True means that an import ran, even one that was stopped or failed, since
// importFinished accepts in those cases too.
bool ImportForm::showCentred(const QRect& area) {
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    return exec() == QDialog::Accepted;
}

void ImportForm::chooseFile() {
    const QString path =
        s_.dialogs.openFile(QStringLiteral("打开"), QString(), userlib::WorkbookFileFilter(), this);
    // A cancelled file dialog leaves the present file, preview and column choices as they were.
    if (path.isEmpty()) return;
    file_->setText(path);
    // The empty list is also the signal by which readingFinished knows to fill in the sheet names
    // of the new workbook.
    sheets_->clear();
    clearPreview();
    book_.reset();
    startReading(nullptr, path, 0);
}

// Reads another sheet of the workbook already open. The preview and column choices go even when
// the same sheet is picked again.
void ImportForm::loadSheet(int index) {
    clearPreview();
    if (!book_ || index < 0 || index >= sheets_->count()) return;
    sheets_->setCurrentIndex(index);
    // The workbook itself moves to the worker, so book_ is null until readingFinished hands it
    // back. With a book given, the path is not needed.
    startReading(std::move(book_), QString(), index);
}

bool ImportForm::reading() const {
    return reader_->isRunning();
}

// What the worker reads, handed back whole when it ends.
struct ImportForm::Reading {
    // Null when the worker has to open the file at path first; set when a further sheet of an open
    // workbook is read.
    std::unique_ptr<userlib::Workbook> book;
    QString path;
    int index = 0;
    userlib::SheetData sheet;
    WorkbookError error = WorkbookError::None;
    // Stays false when either opening or reading fails; error then holds the reason to show.
    bool read = false;
};

void ImportForm::startReading(std::unique_ptr<userlib::Workbook> book, const QString& path, int index) {
    // Shared by the dialog and the worker's function, so the data outlives whichever lets go of it
    // first.
    auto r = std::make_shared<Reading>();
    r->book = std::move(book);
    r->path = path;
    r->index = index;
    reading_ = r;
    // Disabled until readingFinished, so that neither a second read nor an import can start while
    // book_ and sheet_ are in transit.
    for (QWidget* w :
         {static_cast<QWidget*>(choose_), static_cast<QWidget*>(sheets_), static_cast<QWidget*>(import_)})
        w->setEnabled(false);
    footer_->setText(QStringLiteral("正在读取工作簿..."));
    // Works on r alone and touches no widget, as it runs off the window's thread. Errors travel in
    // r->error, so the returned text is empty even after a failed read.
    reader_->start([r](const JobControl&) {
        if (!r->book) r->book = userlib::OpenWorkbook(r->path, r->error);
        if (r->book) {
            r->read = r->book->readSheet(r->index, r->sheet);
            if (!r->read) r->error = r->book->error();
        }
        return QString();
    });
}

void ImportForm::readingFinished() {
    const std::shared_ptr<Reading> r = std::move(reading_);
    for (QWidget* w :
         {static_cast<QWidget*>(choose_), static_cast<QWidget*>(sheets_), static_cast<QWidget*>(import_)})
        w->setEnabled(true);
    footer_->clear();
    // Only the first read of a workbook fills the list; later reads keep it. The names appear even
    // when the first sheet could not be read, which leaves the others open to choice.
    if (r && r->book && sheets_->count() == 0) {
        sheets_->addItems(r->book->sheetNames());
        sheets_->setCurrentIndex(r->index);
    }
    // Handed back before the result is looked at, because a workbook with one unreadable sheet can
    // still be asked for another.
    if (r) book_ = std::move(r->book);
    if (!r || !r->read) {
        if (r)
            s_.dialogs.messageBox(userlib::WorkbookErrorText(r->error), kCaption, MsgIcon::Warning,
                                  MsgButton::Ok, this);
    } else {
        sheet_ = std::move(r->sheet);
        showSheet();
    }
    // Sent after a failed read as well, so a receiver cannot take it as proof that sheet_ has
    // rows.
    emit sheetRead();
}

void ImportForm::showSheet() {
    if (sheet_.columnCount == 0) return;
    for (int c = 0; c < sheet_.columnCount; ++c)
        for (QComboBox* box : {textColumn_, partColumn_, meaningColumn_})
            if (box) box->addItem(userlib::SheetModel::ColumnTitle(sheet_, c));
    // The model gets the address of the member, not a copy: sheet_ has to stay in place, and
    // unchanged, until clearPreview detaches it.
    model_->setSheet(&sheet_);
    // A sheet of 51 rows shows 50; max keeps an empty sheet at 0 instead of -1.
    footer_->setText(QStringLiteral("记录数:") + QString::number(std::max(0, sheet_.rowCount - 1)));
    if (sheet_.rowCount > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

void ImportForm::hint(QWidget* at, const QString& text) {
    at->setFocus();
    // The balloon points at a strip one pixel wide, a third of the way along the control: at x =
    // 100 for a box 300 wide.
    const QPoint anchor = at->mapToGlobal(QPoint(at->width() / 3, 0));
    s_.dialogs.showBalloon(QStringLiteral("提示："), text, QRect(anchor, QSize(1, at->height())), 5000, this);
}

// Checks the file, the rows, the text column and the meaning column in that order and stops at the
// first one lacking. The part of speech may stay unchosen.
void ImportForm::importRows() {
    const QString noun = kind_.itemNoun;
    // The path is only tested for being filled in. The rows come from sheet_, which chooseFile and
    // loadSheet supply.
    if (file_->text().trimmed().isEmpty()) {
        // Not done through hint, since the focus goes to the path field while the balloon points
        // at the button beside it.
        file_->setFocus();
        const QPoint anchor = choose_->mapToGlobal(QPoint(choose_->width() / 3, 0));
        s_.dialogs.showBalloon(
            QStringLiteral("提示："),
            kind_.words ? QStringLiteral("请选择Excel词库文件!") : QStringLiteral("请选择Excel句子文件!"),
            QRect(anchor, QSize(1, choose_->height())), 5000, this);
        return;
    }
    if (sheet_.rowCount == 0 || sheet_.columnCount == 0) {
        s_.dialogs.messageBox(QStringLiteral("没有可用的") + noun + QStringLiteral("进行导入！"), kCaption,
                              MsgIcon::Information, MsgButton::Ok, this);
        return;
    }
    if (textColumn_->currentIndex() <= 0) {
        hint(textColumn_, QStringLiteral("请选择要导入") + noun + QStringLiteral("的字段!"));
        return;
    }
    if (meaningColumn_->currentIndex() <= 0) {
        hint(meaningColumn_, kind_.words ? QStringLiteral("请选择要导入词意的字段!")
                                         : QStringLiteral("请选择要导入句意的字段!"));
        return;
    }
    // Takes off the blank item: list index 1 is sheet column 0. The part column becomes -1 both
    // when the form has no such list and when its blank item is selected.
    const userlib::ImportColumns columns{textColumn_->currentIndex() - 1,
                                         partColumn_ ? partColumn_->currentIndex() - 1 : -1,
                                         meaningColumn_->currentIndex() - 1};
    const userlib::ImportTarget target{unit_, group_, wholeUnit_ ? groupSize_->value() : 0};

    // Written down before the first row goes in, so an import the program's end cuts short is
    // told at the next start.
    int before = 0;
    try {
        before = userlib::UserLibraryStore(s_.session, kind_, kind_.fieldKey(s_.keys),
                                           QString::fromLatin1(data::kUserData))
                     .unitEntryCount(unit_);
    } catch (const data::DbError& e) {
        // A failed count does not hold up the import: before stays 0 and the journal is written
        // with that.
        qWarning("Import: %s", qPrintable(e.message()));
    }
    const bool dropFirstRow = dropFirst_->isChecked();
    // With 51 rows and the first one dropped, 50 are noted.
    userlib::ImportJournal(s_.settings).begin(kind_, unit_, sheet_.rowCount - (dropFirstRow ? 1 : 0), before);

    progressCaption_->setText(kind_.words ? QStringLiteral("单词数据导入中...")
                                          : QStringLiteral("句子数据导入中..."));
    progressPanel_->show();
    progress_->setRange(0, sheet_.rowCount);
    progress_->setValue(0);
    setImporting(true);
    // A message left from an earlier import would make importFinished report this one as failed.
    failure_.clear();
    const data::Database& library = s_.session.database(QString::fromLatin1(data::kUserData));
    const userlib::LibraryFile file{library.fileName(), library.password()};
    // The worker reads its own copy: the dialog may be reset or go while the job ends.
    auto sheet = std::make_shared<const userlib::SheetData>(sheet_);
    const bool dropFirst = dropFirstRow;
    // Written by the worker, read once it has ended.
    counts_ = std::make_shared<userlib::ImportCounts>();
    // Everything is captured by value and the dialog itself is not, so the job depends on no
    // widget. The key is worked out here, before the worker starts.
    job_->start([file, kind = kind_, key = kind_.fieldKey(s_.keys), sheet, dropFirst, columns, target,
                 counts = counts_](const JobControl& control) {
        // Reports every batch's rows, but not each one: a queued call per row would only flood
        // the window's thread.
        int reported = 0;
        auto progress = [&](int row) {
            // With a call for each of 250 rows, this reports at 100, 200 and 250; the second test
            // makes sure the last row fills the bar.
            if (row - reported >= 100 || row == sheet->rowCount) {
                reported = row;
                control.progress(row, sheet->rowCount);
            }
        };
        try {
            *counts = userlib::LibraryImporter::RunOnFile(file, kind, key, *sheet, dropFirst, columns, target,
                                                          progress, [&] { return control.stopRequested(); });
        } catch (const data::DbError& e) {
            // The assignment to *counts did not take place, so the counts remain at their
            // defaults; importFinished shows the message instead of a summary.
            return e.message();
        }
        return QString();
    });
}

bool ImportForm::importing() const {
    return job_->isRunning();
}

void ImportForm::stopImport() {
    // The module is being left: no message box may come up in the middle of that.
    leaving_ = true;
    // leaving_ holds only during this wait, so importFinished has to run within it to see the
    // flag, keep the journal entry and leave out the summary.
    job_->waitForDone();
    leaving_ = false;
}

void ImportForm::reject() {
    // A read ends within the readers' limits; the dialog closes once it has.
    reader_->waitForDone();
    // Stopped after the batch being written; the end accepts the dialog so the frame reloads.
    if (job_->isRunning()) {
        job_->stop();
        return;
    }
    // Reached only when no import is running; showCentred then returns false.
    QDialog::reject();
}

// The column lists and the group size stay enabled: importRows has already copied their values, so
// a change no longer affects the running import.
void ImportForm::setImporting(bool on) {
    // 取消 stays: it stops the import.
    for (QWidget* w : {static_cast<QWidget*>(import_), static_cast<QWidget*>(choose_),
                       static_cast<QWidget*>(sheets_), static_cast<QWidget*>(dropFirst_)})
        w->setEnabled(!on);
}

void ImportForm::importFinished(bool stopped) {
    setImporting(false);
    // Left behind when the module is being left: the learner is told at the next start.
    if (!leaving_) userlib::ImportJournal(s_.settings).end();
    // The bar stays under the summary: its caption tells how the import ended.
    const QString what = kind_.words ? QStringLiteral("单词数据") : QStringLiteral("句子数据");
    // A failure takes precedence over a stop, so an import that was asked to stop but broke off
    // with an error is captioned as failed.
    progressCaption_->setText(what + (!failure_.isEmpty() ? QStringLiteral("导入失败")
                                      : stopped           ? QStringLiteral("导入已停止")
                                                          : QStringLiteral("导入完成")));
    if (!failure_.isEmpty())
        s_.dialogs.showError(failure_, this);
    else if (!leaving_)
        s_.dialogs.messageBox(userlib::ImportSummary(kind_, *counts_, stopped), kCaption,
                              MsgIcon::Information, MsgButton::Ok, this);
    progressPanel_->hide();
    // Rows of the batches written before a failure or a stop are in the library too.
    accept();
    // Comes after accept, so a receiver called directly finds the dialog already hidden; it is
    // sent after a failure or a stop too.
    emit importEnded();
}

}  // namespace qv
