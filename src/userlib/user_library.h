#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "user_library_store.h"

class QTimer;
class QWidget;

namespace qv {
class Dialogs;
}

namespace qv::userlib {

enum class EditMode { None = 0, Adding = 1, Editing = 2 };
// Where the entry panel's focus goes.
enum class EntryField { Text, Meaning, AddButton };

// A meaning the shipped word books give a word: as the list shows it, and its parts.
struct SuggestedMeaning {
    QString shown;
    QString partOfSpeech;
    QString meaning;
};
using MeaningSource = std::function<QList<SuggestedMeaning>(const QString& word)>;

// The user word or sentence library without its widgets: the units, groups and entries shown, the
// loading chain Timer1 (units) → Timer2 (groups) → Timer3 (entries), the rename and delete rules
// with their questions, and the entry modes (add, edit) with the duplicate question. The frame
// shows what the signals say and passes the learner's choices and clicks to the public methods.
class UserLibrary : public QObject {
    Q_OBJECT
public:
    UserLibrary(UserLibraryStore& store, Dialogs& dialogs, QObject* parent = nullptr);
    ~UserLibrary() override;

    // Parent of the module's message and input boxes.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // A word saved without a meaning is offered the books' meanings to pick from.
    void setMeaningSource(MeaningSource source) { meaningSource_ = std::move(source); }

    UserLibraryStore& store() { return store_; }
    EditMode mode() const { return mode_; }
    QString selectedUnit() const { return units_.value(unit_); }
    QString selectedGroup() const { return groups_.value(group_); }
    const QList<LibraryEntry>& entries() const { return entries_; }
    int currentRow() const { return row_; }

    // Starts the loading chain.
    void StartModule();

    // The learner's choices in the lists and the grid.
    void chooseUnit(int index);
    void chooseGroup(int index);
    void chooseRow(int row);

    void addUnit();
    void renameUnit();
    void deleteUnit();
    void addGroup();
    void renameGroup();
    void deleteGroup();
    // An import wrote into the unit: its groups are loaded again.
    void importDone();
    // The entries were written to in the background (their phonetics filled): the group is
    // shown again at the same row, unless an entry is being added or edited.
    void entriesChanged();

    void addEntry();
    void editEntry();
    void deleteEntry();
    // entry: the fields as typed; they are stored trimmed of surrounding blanks. Its phonetic is
    // the learner's when it differs from the one the entry had.
    void saveEntry(LibraryEntry entry);
    void cancelEntry();

public slots:
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();

signals:
    // The lists with the index to make current (-1 for none).
    void unitsShown(const QStringList& units, int current);
    void groupsShown(const QStringList& groups, int current);
    void entriesShown(const QList<qv::userlib::LibraryEntry>& entries, int current);
    // The grid's current row moves (-1 for none).
    void rowShown(int row);
    // What the entry fields show.
    void entryShown(const qv::userlib::LibraryEntry& entry);
    void modeChanged(qv::userlib::EditMode mode);
    void focusWanted(qv::userlib::EntryField field);
    // Entries were saved or imported: their recordings are to be made.
    void entriesStored();

private:
    QTimer* timer(const char* name, void (UserLibrary::*slot)());
    void showUnits(const QStringList& units, int select);
    void showGroups(const QStringList& groups, int select);
    // Loads the selected group's entries; the current row is select, or the entry selectId.
    void loadEntries(int select, qint64 selectId = 0);
    void showCurrentRow();
    void setMode(EditMode mode);
    // Asks for a name until it is new, empty or cancelled; apply gives the store's answer.
    void askName(const QString& caption, const QString& prompt, const QString& emptyText,
                 const std::function<NameResult(const QString&)>& apply);
    bool confirmDelete(const QString& what);
    bool ensureGroup();
    // The meaning picked from the books' or typed in their list; false when the learner cancelled.
    bool offerMeanings(LibraryEntry& entry);
    void fail(const std::exception& e);

    UserLibraryStore& store_;
    Dialogs& dialogs_;
    QWidget* dialogParent_ = nullptr;
    MeaningSource meaningSource_;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* timer3_ = nullptr;

    QStringList units_, groups_;
    int unit_ = -1, group_ = -1, row_ = -1;
    QList<LibraryEntry> entries_;
    EditMode mode_ = EditMode::None;
    QString textBeforeEdit_;
    int editRow_ = -1;
};

}  // namespace qv::userlib
