#pragma once

#include <QPointer>
#include <memory>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "user_library_store.h"

class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace qv {

// What the word and sentence libraries share: the unit and group lists with their buttons, the
// entry grid, the entry buttons and modes, and the loading chain Timer1 (units) → Timer2 (groups)
// → Timer3 (entries). The two frames add their entry fields.
class UserLibraryFrame : public ModuleFrame {
    Q_OBJECT
public:
    enum class EditMode { None = 0, Adding = 1, Editing = 2 };

    UserLibraryFrame(AppServices& services, const userlib::LibraryKind& kind, QWidget* parent);
    ~UserLibraryFrame() override;

    void StartModule() override;
    // An import still running is stopped after its batch and waited for.
    void LeaveModule() override;
    EditMode editMode() const { return mode_; }
    userlib::UserLibraryStore& store() { return *store_; }
    QString selectedUnit() const;
    QString selectedGroup() const;

public slots:
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();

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

private slots:
    void unitAdd();
    void unitRename();
    void unitDelete();
    void groupAdd();
    void groupRename();
    void groupDelete();
    void unitImport();
    void groupImport();
    void entryAdd();
    void entryEdit();
    void entryDelete();
    void entrySave();
    void entryCancel();
    void currentRowChanged();

private:
    QPushButton* button(const char* name, const QString& caption);
    QTimer* timer(const char* name, void (UserLibraryFrame::*slot)());
    void fillList(QListWidget* list, const QStringList& items, int select);
    void enterMode(EditMode mode);
    void leaveMode();
    void showCurrentRow();
    // Asks for a name until it is new, empty or cancelled; apply gives the store's answer.
    void askName(const QString& caption, const QString& prompt, const QString& emptyText,
                 const std::function<userlib::NameResult(const QString&)>& apply);
    bool ensureGroup();
    void fail(const std::exception& e);

    AppServices& s_;
    userlib::LibraryKind kind_;
    std::unique_ptr<userlib::UserLibraryStore> store_;
    EditMode mode_ = EditMode::None;
    QString textBeforeEdit_;
    bool initialising_ = false;
    QList<userlib::LibraryEntry> entries_;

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
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* timer3_ = nullptr;
};

}  // namespace qv
