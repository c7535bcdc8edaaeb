#pragma once

#include <QPointer>
#include <memory>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "library_voicing.h"
#include "library_voicings.h"
#include "user_library.h"
#include "user_library_store.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace qv {

class BackgroundJob;
namespace lesson {
class WordBookIndex;
}

// What the word and sentence libraries share on screen: the unit and group lists with their
// buttons, the entry grid and the entry buttons, wired to the library (userlib::UserLibrary, which
// holds the loading chain, the rules and the modes). The two frames add their entry fields.
class UserLibraryFrame : public ModuleFrame {
    Q_OBJECT
public:
    using EditMode = userlib::EditMode;

    UserLibraryFrame(AppServices& services, const userlib::LibraryKind& kind, QWidget* parent);
    ~UserLibraryFrame() override;

    void StartModule() override;
    // An import still running is stopped after its batch and waited for; the recordings go on.
    void LeaveModule() override;
    EditMode editMode() const { return library_->mode(); }
    userlib::UserLibraryStore& store() { return *store_; }
    userlib::UserLibrary& library() { return *library_; }
    userlib::LibraryVoicing& voicing() { return *voicing_; }
    QString selectedUnit() const { return library_->selectedUnit(); }
    QString selectedGroup() const { return library_->selectedGroup(); }

public slots:
    void Timer1Timer() { library_->Timer1Timer(); }
    void Timer2Timer() { library_->Timer2Timer(); }
    void Timer3Timer() { library_->Timer3Timer(); }

protected:
    // The entry panel's fields, given by the frame.
    virtual userlib::LibraryEntry fieldsEntry() const = 0;  // trimmed texts
    virtual void showEntry(const userlib::LibraryEntry& entry) = 0;
    virtual void setFieldsEditable(bool on) = 0;
    virtual QWidget* textField() const = 0;
    virtual QWidget* meaningField() const = 0;
    virtual QStringList gridTitles() const = 0;
    virtual QList<double> columnShares() const = 0;
    // The import dialogs; the frame reloads its groups when one completes.
    virtual bool runImport(bool wholeUnit) = 0;

    void buildScreen(const QString& unitHeading, const QString& entryHeading, QWidget* fields);
    QTableView* grid() const { return grid_; }
    // Enter moves the focus on (to the next field, or to "保存") and is not typed.
    void advanceOnEnter(QWidget* from, QWidget* to);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeGridColumns();
    QRect workAreaRect() const;

private:
    QPushButton* button(const char* name, const QString& caption);
    void wireLibrary();
    void fillList(QListWidget* list, const QStringList& items, int current);
    void showEntries(const QList<userlib::LibraryEntry>& entries, int current);
    void showRow(int row);
    void showMode(EditMode mode);
    // 修改 and 删除 while browsing a group that holds entries.
    void showEntryButtons();
    void importInto(bool wholeUnit);

    AppServices& s_;
    userlib::LibraryKind kind_;
    std::unique_ptr<userlib::UserLibraryStore> store_;
    userlib::UserLibrary* library_ = nullptr;
    // Kept when the services hold no passes of their own.
    std::unique_ptr<userlib::LibraryVoicings> ownVoicings_;
    // The run's pass for this kind; the frame shows its reports while it exists.
    userlib::LibraryVoicing* voicing_ = nullptr;
    // The shipped word books, read on a worker when the library opens: their phonetics fill the
    // words left without one (held by the pass too), their meanings are offered for a word saved
    // without one.
    std::shared_ptr<const lesson::WordBookIndex> books_;
    BackgroundJob* booksJob_ = nullptr;
    QLabel* voiceStatus_ = nullptr;
    // Set while the view fills a list or the grid, so the change is not taken for the learner's.
    bool initialising_ = false;
    bool browsing_ = true;
    bool hasEntries_ = false;

    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QListWidget* units_ = nullptr;
    QListWidget* groups_ = nullptr;
    QWidget* unitPanel_ = nullptr;
    QWidget* groupPanel_ = nullptr;
    QPushButton* unitDelete_ = nullptr;
    QPushButton* groupDelete_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace qv
