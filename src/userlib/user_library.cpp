#include "user_library.h"

#include <QTimer>

#include "data/db_error.h"
#include "platform/dialogs.h"

namespace qv::userlib {

namespace {
const QString kCaption = QStringLiteral("提示");

int clampIndex(int index, int size) {
    return size == 0 ? -1 : std::clamp(index, 0, size - 1);
}
}  // namespace

UserLibrary::UserLibrary(UserLibraryStore& store, Dialogs& dialogs, QObject* parent)
    : QObject(parent), store_(store), dialogs_(dialogs) {
    timer1_ = timer("Timer1", &UserLibrary::Timer1Timer);
    timer2_ = timer("Timer2", &UserLibrary::Timer2Timer);
    timer3_ = timer("Timer3", &UserLibrary::Timer3Timer);
}

UserLibrary::~UserLibrary() = default;

QTimer* UserLibrary::timer(const char* name, void (UserLibrary::*slot)()) {
    auto* t = new QTimer(this);
    t->setObjectName(QLatin1String(name));
    t->setInterval(1);
    t->setSingleShot(true);
    connect(t, &QTimer::timeout, this, slot);
    return t;
}

void UserLibrary::fail(const std::exception& e) {
    const auto* db = dynamic_cast<const data::DbError*>(&e);
    dialogs_.showError(db ? db->message() : QString::fromLocal8Bit(e.what()), dialogParent_);
}

void UserLibrary::StartModule() {
    timer1_->start();
}

void UserLibrary::showUnits(const QStringList& units, int select) {
    units_ = units;
    unit_ = clampIndex(select, int(units.size()));
    emit unitsShown(units_, unit_);
}

void UserLibrary::showGroups(const QStringList& groups, int select) {
    groups_ = groups;
    group_ = clampIndex(select, int(groups.size()));
    emit groupsShown(groups_, group_);
}

// ---- the loading chain

void UserLibrary::Timer1Timer() {
    timer1_->stop();
    try {
        const QStringList units = store_.units();
        if (units.isEmpty()) return;
        showUnits(units, std::max(0, int(units.indexOf(selectedUnit()))));
        timer2_->start();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void UserLibrary::Timer2Timer() {
    timer2_->stop();
    try {
        // A unit without groups shows none, rather than the last unit's. The group shown before
        // stays current when it is still there (after an import into it).
        const QString before = selectedGroup();
        const QStringList groups = store_.groups(selectedUnit());
        showGroups(groups, std::max(0, int(groups.indexOf(before))));
        if (groups_.isEmpty()) {
            Timer3Timer();
            return;
        }
        timer3_->start();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void UserLibrary::Timer3Timer() {
    timer3_->stop();
    loadEntries(0);
}

void UserLibrary::loadEntries(int select, qint64 selectId) {
    try {
        entries_ = selectedGroup().isEmpty() ? QList<LibraryEntry>() : store_.entries(selectedGroup());
    } catch (const std::exception& e) {
        entries_.clear();
        fail(e);
    }
    for (int i = 0; selectId != 0 && i < entries_.size(); ++i)
        if (entries_[i].id == selectId) select = i;
    row_ = clampIndex(select, int(entries_.size()));
    emit entriesShown(entries_, row_);
    showCurrentRow();
}

void UserLibrary::showCurrentRow() {
    emit entryShown(row_ >= 0 && row_ < entries_.size() ? entries_[row_] : LibraryEntry());
}

// ---- the learner's choices

void UserLibrary::chooseUnit(int index) {
    unit_ = index >= 0 && index < units_.size() ? index : -1;
    Timer2Timer();
}

void UserLibrary::chooseGroup(int index) {
    group_ = index >= 0 && index < groups_.size() ? index : -1;
    Timer3Timer();
}

void UserLibrary::chooseRow(int row) {
    row_ = row;
    if (mode_ == EditMode::None) showCurrentRow();
}

// ---- units and groups

void UserLibrary::askName(const QString& caption, const QString& prompt, const QString& emptyText,
                          const std::function<NameResult(const QString&)>& apply) {
    for (;;) {
        const std::optional<QString> typed = dialogs_.inputBox(caption, prompt, QString(), dialogParent_);
        if (!typed) return;
        NameResult result = NameResult::Done;
        try {
            result = apply(*typed);
        } catch (const std::exception& e) {
            fail(e);
            return;
        }
        if (result == NameResult::Empty) {
            dialogs_.messageBox(emptyText, kCaption, MsgIcon::Information, MsgButton::Ok, dialogParent_);
            return;
        }
        if (result != NameResult::Exists) return;
        dialogs_.messageBox(
            QStringLiteral("『 ") + typed->trimmed() + QStringLiteral(" 』已经存在，请重新输入！"), kCaption,
            MsgIcon::Information, MsgButton::Ok, dialogParent_);
    }
}

bool UserLibrary::confirmDelete(const QString& what) {
    return dialogs_.messageBox(QStringLiteral("确认要删除『 ") + what + QStringLiteral(" 』的所有数据吗？"),
                               kCaption, MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                               dialogParent_) == MsgButton::Yes;
}

void UserLibrary::addUnit() {
    askName(QStringLiteral("请输入"), QStringLiteral("单元名称"), QStringLiteral("单元名称不能为空！"),
            [this](const QString& name) {
                const NameResult r = store_.addUnit(name);
                if (r == NameResult::Done) {
                    const QStringList all = store_.units();
                    showUnits(all, int(all.indexOf(name.trimmed())));
                    timer2_->start();
                }
                return r;
            });
}

void UserLibrary::renameUnit() {
    const QString old = selectedUnit();
    if (old.isEmpty()) return;
    askName(QStringLiteral("单元名改名"), QStringLiteral("新单元名称"), QStringLiteral("单元名称不能为空！"),
            [this, old](const QString& name) {
                const NameResult r = store_.renameUnit(old, name);
                if (r == NameResult::Done) {
                    QStringList renamed = units_;
                    renamed[unit_] = name.trimmed();
                    showUnits(renamed, unit_);
                    timer2_->start();
                }
                return r;
            });
}

void UserLibrary::deleteUnit() {
    const QString unit = selectedUnit();
    // The last unit stays.
    if (unit.isEmpty() || units_.size() < 2) return;
    if (!confirmDelete(unit)) return;
    const int at = unit_;
    try {
        store_.removeUnit(unit);
        showGroups({}, -1);
        showUnits(store_.units(), at);
        timer2_->start();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void UserLibrary::addGroup() {
    const QString unit = selectedUnit();
    if (unit.isEmpty()) return;
    askName(QStringLiteral("请输入"), QStringLiteral("组名称"), QStringLiteral("组名称不能为空！"),
            [this, unit](const QString& name) {
                const NameResult r = store_.addGroup(unit, name);
                if (r == NameResult::Done) {
                    // The new group is the last one.
                    showGroups(store_.groups(unit), int(groups_.size()));
                    timer3_->start();
                }
                return r;
            });
}

void UserLibrary::renameGroup() {
    const QString unit = selectedUnit(), old = selectedGroup();
    if (old.isEmpty()) return;
    askName(QStringLiteral("组名改名"), QStringLiteral("新组称"), QStringLiteral("组名称不能为空！"),
            [this, unit, old](const QString& name) {
                const NameResult r = store_.renameGroup(unit, old, name);
                if (r == NameResult::Done) {
                    QStringList renamed = groups_;
                    renamed[group_] = unit + name.trimmed();
                    showGroups(renamed, group_);
                    timer3_->start();
                }
                return r;
            });
}

void UserLibrary::deleteGroup() {
    const QString unit = selectedUnit(), group = selectedGroup();
    if (group.isEmpty()) return;
    if (!confirmDelete(group)) return;
    const int at = group_;
    try {
        store_.clearGroup(unit, group);
        showGroups(store_.groups(unit), at);
    } catch (const std::exception& e) {
        fail(e);
    }
    Timer3Timer();
}

void UserLibrary::importDone() {
    timer2_->start();
    emit entriesStored();
}

void UserLibrary::entriesChanged() {
    if (mode_ != EditMode::None || selectedGroup().isEmpty()) return;
    loadEntries(row_, entries_.value(row_).id);
}

// ---- entries

bool UserLibrary::ensureGroup() {
    if (!selectedGroup().isEmpty()) return true;
    // An empty library gets its first unit and group, so a word can be filed at once.
    try {
        store_.ensureFirstGroup();
        showUnits(store_.units(), unit_);
        showGroups(store_.groups(selectedUnit()), 0);
        Timer3Timer();
    } catch (const std::exception& e) {
        fail(e);
    }
    return !selectedGroup().isEmpty();
}

void UserLibrary::setMode(EditMode mode) {
    mode_ = mode;
    emit modeChanged(mode);
}

void UserLibrary::addEntry() {
    if (!ensureGroup()) return;
    setMode(EditMode::Adding);
    emit entryShown({});
}

void UserLibrary::editEntry() {
    if (row_ < 0 || row_ >= entries_.size()) return;
    textBeforeEdit_ = entries_[row_].text;
    editRow_ = row_;
    setMode(EditMode::Editing);
}

void UserLibrary::deleteEntry() {
    const int row = row_;
    if (row < 0 || row >= entries_.size()) return;
    if (dialogs_.messageBox(QStringLiteral("确认要删除当前这条记录吗？"), kCaption, MsgIcon::Question,
                            MsgButton::Yes | MsgButton::No, dialogParent_) != MsgButton::Yes)
        return;
    try {
        store_.removeEntry(entries_[row].id);
    } catch (const std::exception& e) {
        fail(e);
    }
    // The row below moves up into the deleted one's place.
    loadEntries(row);
}

void UserLibrary::saveEntry(LibraryEntry entry) {
    if (mode_ == EditMode::None) return;
    // Surrounding blanks would make an answer that can never be typed right.
    entry.text = entry.text.trimmed();
    entry.partOfSpeech = entry.partOfSpeech.trimmed();
    entry.meaning = entry.meaning.trimmed();
    entry.phonetic = entry.phonetic.trimmed();
    const QString noun = store_.kind().itemNoun;
    // The learner is told which field is missing, and the focus goes there.
    auto missing = [&](const QString& field, EntryField where) {
        dialogs_.messageBox(field + QStringLiteral("不能为空，请输入") + field + QStringLiteral("后再保存！"),
                            kCaption, MsgIcon::Information, MsgButton::Ok, dialogParent_);
        emit focusWanted(where);
    };
    if (entry.text.isEmpty()) {
        missing(noun, EntryField::Text);
        return;
    }
    if (entry.meaning.isEmpty() && !offerMeanings(entry)) {
        emit focusWanted(EntryField::Meaning);
        return;
    }
    if (entry.meaning.isEmpty()) {
        missing(store_.kind().words ? QStringLiteral("词意") : QStringLiteral("句意"), EntryField::Meaning);
        return;
    }
    const QString group = selectedGroup();
    try {
        const bool checkDuplicate = mode_ == EditMode::Adding || entry.text != textBeforeEdit_;
        if (checkDuplicate && store_.hasDuplicate(group, entry.text)) {
            const QString question =
                mode_ == EditMode::Adding
                    ? noun + QStringLiteral("『") + entry.text +
                          QStringLiteral("』已经存在，是否还要增加到") + noun + QStringLiteral("库中？")
                    : noun + QStringLiteral("『") + entry.text +
                          QStringLiteral("』已经存在，是否将修改后的") + noun + QStringLiteral("保存？");
            if (dialogs_.messageBox(question, kCaption, MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                                    dialogParent_) != MsgButton::Yes)
                return;
        }
        qint64 id = 0;
        if (mode_ == EditMode::Adding) {
            id = store_.addEntry(selectedUnit(), group, entry);
        } else {
            const LibraryEntry before = entries_.value(editRow_);
            entry.id = before.id;
            store_.updateEntry(entry, entry.phonetic != before.phonetic);
            id = entry.id;
        }
        setMode(EditMode::None);
        // The saved entry becomes the current row.
        loadEntries(0, id);
        emit focusWanted(EntryField::AddButton);
        emit entriesStored();
    } catch (const std::exception& e) {
        fail(e);
    }
}

bool UserLibrary::offerMeanings(LibraryEntry& entry) {
    if (!meaningSource_ || !store_.kind().words) return true;
    QList<SuggestedMeaning> offered;
    try {
        offered = meaningSource_(entry.text);
    } catch (const std::exception& e) {
        qWarning("The word books' meanings are not offered: %s", e.what());
    }
    if (offered.isEmpty()) return true;
    QStringList shown;
    for (const SuggestedMeaning& m : offered) shown << m.shown;
    const std::optional<QString> picked =
        dialogs_.chooseText(QStringLiteral("选择词意"),
                            QStringLiteral("词库中『") + entry.text +
                                QStringLiteral("』的词意如下，可以选择一个，也可以自己输入："),
                            shown, dialogParent_);
    if (!picked) return false;
    const QString text = picked->trimmed();
    const int at = int(shown.indexOf(text));
    if (at < 0) {
        entry.meaning = text;
        return true;
    }
    // A part of speech the learner typed stays; an empty one takes the book's.
    entry.meaning = offered[at].meaning;
    if (entry.partOfSpeech.isEmpty()) entry.partOfSpeech = offered[at].partOfSpeech;
    return true;
}

void UserLibrary::cancelEntry() {
    setMode(EditMode::None);
    emit entryShown({});
    row_ = int(entries_.size()) - 1;
    emit rowShown(row_);
    showCurrentRow();
    emit focusWanted(EntryField::Text);
}

}  // namespace qv::userlib
