#include "user_library_frame.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "data/database_registry.h"
#include "data/db_error.h"
#include "import_form.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv {

using userlib::LibraryEntry;
using userlib::NameResult;

namespace {
const QString kCaption = QStringLiteral("提示");
}

UserLibraryFrame::UserLibraryFrame(AppServices& services, const userlib::LibraryKind& kind, QWidget* parent)
    : ModuleFrame(parent),
      s_(services),
      kind_(kind),
      store_(std::make_unique<userlib::UserLibraryStore>(services.session, kind, kind.fieldKey(services.keys),
                                                         QString::fromLatin1(data::kUserData))) {
    timer1_ = timer("Timer1", &UserLibraryFrame::Timer1Timer);
    timer2_ = timer("Timer2", &UserLibraryFrame::Timer2Timer);
    timer3_ = timer("Timer3", &UserLibraryFrame::Timer3Timer);
}

UserLibraryFrame::~UserLibraryFrame() = default;

QTimer* UserLibraryFrame::timer(const char* name, void (UserLibraryFrame::*slot)()) {
    auto* t = new QTimer(this);
    t->setObjectName(QLatin1String(name));
    t->setInterval(1);
    t->setSingleShot(true);
    connect(t, &QTimer::timeout, this, slot);
    return t;
}

QPushButton* UserLibraryFrame::button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    return b;
}

void UserLibraryFrame::buildScreen(const QString& unitHeading, const QString& entryHeading, QWidget* fields) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    model_ = new QStandardItemModel(0, gridTitles().size(), this);
    model_->setHorizontalHeaderLabels(gridTitles());
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->installEventFilter(this);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &UserLibraryFrame::currentRowChanged);
    root->addWidget(grid_, 3);

    auto* lower = new QHBoxLayout;
    root->addLayout(lower, 2);
    auto* lists = new QWidget(this);
    lists->setFixedWidth(450);
    auto* listsLayout = new QHBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->setSpacing(4);
    auto makePanel = [&](const char* name, const QString& heading, QListWidget*& list, const char* listName,
                         QList<QPushButton*> buttons) {
        auto* box = new QGroupBox(heading, lists);
        box->setObjectName(QLatin1String(name));
        auto* v = new QVBoxLayout(box);
        list = new QListWidget(box);
        list->setObjectName(QLatin1String(listName));
        v->addWidget(list);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        // Four buttons share the half of the fixed 450 pixels; they shrink rather than overlap.
        for (QPushButton* b : buttons) {
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            row->addWidget(b);
        }
        v->addLayout(row);
        listsLayout->addWidget(box);
        return box;
    };
    QPushButton* unitAddB = button("sSpeedButton1", QStringLiteral("增加"));
    QPushButton* unitRenameB = button("sSpeedButton2", QStringLiteral("改名"));
    unitDelete_ = button("sSpeedButton3", QStringLiteral("删除"));
    QPushButton* unitImportB = button("sSpeedButton12", QStringLiteral("导入"));
    QPushButton* groupAddB = button("sSpeedButton4", QStringLiteral("增加"));
    QPushButton* groupRenameB = button("sSpeedButton5", QStringLiteral("改名"));
    groupDelete_ = button("sSpeedButton6", QStringLiteral("删除"));
    QPushButton* groupImportB = button("sSpeedButton13", QStringLiteral("导入"));
    unitPanel_ = makePanel("UnitPanel", unitHeading, units_, "sListBox1",
                           {unitAddB, unitRenameB, unitDelete_, unitImportB});
    groupPanel_ = makePanel("GroupPanel", QStringLiteral("单元分组"), groups_, "sListBox2",
                            {groupAddB, groupRenameB, groupDelete_, groupImportB});
    lower->addWidget(lists);

    auto* entry = new QGroupBox(entryHeading, this);
    entry->setObjectName(QStringLiteral("EntryPanel"));
    auto* ev = new QVBoxLayout(entry);
    ev->addWidget(fields, 1);
    auto* buttons = new QHBoxLayout;
    add_ = button("sBitBtn1", QStringLiteral("增加"));
    edit_ = button("sBitBtn2", QStringLiteral("修改"));
    remove_ = button("sBitBtn3", QStringLiteral("删除"));
    save_ = button("sBitBtn4", QStringLiteral("保存"));
    cancel_ = button("sBitBtn5", QStringLiteral("放弃"));
    for (QPushButton* b : {add_, edit_, remove_, save_, cancel_}) {
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    ev->addLayout(buttons);
    lower->addWidget(entry, 1);

    connect(unitAddB, &QPushButton::clicked, this, &UserLibraryFrame::unitAdd);
    connect(unitRenameB, &QPushButton::clicked, this, &UserLibraryFrame::unitRename);
    connect(unitDelete_, &QPushButton::clicked, this, &UserLibraryFrame::unitDelete);
    connect(unitImportB, &QPushButton::clicked, this, &UserLibraryFrame::unitImport);
    connect(groupAddB, &QPushButton::clicked, this, &UserLibraryFrame::groupAdd);
    connect(groupRenameB, &QPushButton::clicked, this, &UserLibraryFrame::groupRename);
    connect(groupDelete_, &QPushButton::clicked, this, &UserLibraryFrame::groupDelete);
    connect(groupImportB, &QPushButton::clicked, this, &UserLibraryFrame::groupImport);
    connect(add_, &QPushButton::clicked, this, &UserLibraryFrame::entryAdd);
    connect(edit_, &QPushButton::clicked, this, &UserLibraryFrame::entryEdit);
    connect(remove_, &QPushButton::clicked, this, &UserLibraryFrame::entryDelete);
    connect(save_, &QPushButton::clicked, this, &UserLibraryFrame::entrySave);
    connect(cancel_, &QPushButton::clicked, this, &UserLibraryFrame::entryCancel);
    // A click in a list loads what it selects, as the chain does.
    connect(units_, &QListWidget::currentRowChanged, this, [this] {
        if (!initialising_) Timer2Timer();
    });
    connect(groups_, &QListWidget::currentRowChanged, this, [this] {
        if (!initialising_) Timer3Timer();
    });
}

void UserLibraryFrame::StartModule() {
    initialising_ = true;
    save_->setEnabled(false);
    cancel_->setEnabled(false);
    setFieldsEditable(false);
    timer1_->start();
    initialising_ = false;
}

void UserLibraryFrame::LeaveModule() {
    for (ImportForm* form : findChildren<ImportForm*>()) form->stopImport();
}

QString UserLibraryFrame::selectedUnit() const {
    return units_->currentItem() ? units_->currentItem()->text() : QString();
}

QString UserLibraryFrame::selectedGroup() const {
    return groups_->currentItem() ? groups_->currentItem()->text() : QString();
}

void UserLibraryFrame::fillList(QListWidget* list, const QStringList& items, int select) {
    const bool was = initialising_;
    initialising_ = true;
    list->clear();
    list->addItems(items);
    if (!items.isEmpty()) list->setCurrentRow(std::clamp(select, 0, int(items.size()) - 1));
    initialising_ = was;
}

void UserLibraryFrame::fail(const std::exception& e) {
    const auto* db = dynamic_cast<const data::DbError*>(&e);
    s_.dialogs.showError(db ? db->message() : QString::fromLocal8Bit(e.what()), this);
}

void UserLibraryFrame::Timer1Timer() {
    timer1_->stop();
    try {
        const QStringList units = store_->units();
        if (units.isEmpty()) return;
        const int keep = std::max(0, int(units.indexOf(selectedUnit())));
        fillList(units_, units, keep);
        unitDelete_->setEnabled(units.size() > 1);
        timer2_->start();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void UserLibraryFrame::Timer2Timer() {
    timer2_->stop();
    try {
        const QStringList groups = store_->groups(selectedUnit());
        // A unit without groups shows none, rather than the last unit's.
        fillList(groups_, groups, 0);
        groupDelete_->setEnabled(!groups.isEmpty());
        if (groups.isEmpty()) {
            Timer3Timer();
            return;
        }
        timer3_->start();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void UserLibraryFrame::Timer3Timer() {
    timer3_->stop();
    try {
        entries_ = selectedGroup().isEmpty() ? QList<LibraryEntry>() : store_->entries(selectedGroup());
    } catch (const std::exception& e) {
        entries_.clear();
        fail(e);
    }
    model_->setRowCount(0);
    // English columns in the Latin face, the meaning in the Chinese one.
    const QFont foreign = designFont(QStringLiteral("QvTahoma"), 13);
    const QFont chinese = designFont(QStringLiteral("宋体"), 13);
    auto item = [](const QString& text, const QFont& font) {
        auto* i = new QStandardItem(text);
        i->setFont(font);
        return i;
    };
    for (const LibraryEntry& e : entries_) {
        QList<QStandardItem*> row{item(e.text, foreign)};
        if (kind_.words) row << item(e.partOfSpeech, foreign);
        row << item(e.meaning, chinese);
        model_->appendRow(row);
    }
    if (entries_.isEmpty())
        showEntry({});
    else
        grid_->setCurrentIndex(model_->index(0, 0));
    showCurrentRow();
}

void UserLibraryFrame::currentRowChanged() {
    if (mode_ == EditMode::None) showCurrentRow();
}

void UserLibraryFrame::showCurrentRow() {
    const int row = grid_->currentIndex().row();
    showEntry(row >= 0 && row < entries_.size() ? entries_[row] : LibraryEntry());
}

bool UserLibraryFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Resize) resizeGridColumns();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QVariant next = watched->property("qvEnterMovesTo");
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && next.isValid()) {
            if (auto* to = qobject_cast<QWidget*>(next.value<QObject*>())) to->setFocus();
            return true;
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

void UserLibraryFrame::advanceOnEnter(QWidget* from, QWidget* to) {
    from->setProperty("qvEnterMovesTo", QVariant::fromValue<QObject*>(to ? to : save_));
    from->installEventFilter(this);
}

void UserLibraryFrame::resizeGridColumns() {
    const QList<double> shares = columnShares();
    const int width = grid_->width() - 57;
    for (int c = 0; c < shares.size(); ++c) grid_->setColumnWidth(c, int(std::lround(width * shares[c])));
}

QRect UserLibraryFrame::workAreaRect() const {
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void UserLibraryFrame::askName(const QString& caption, const QString& prompt, const QString& emptyText,
                               const std::function<NameResult(const QString&)>& apply) {
    for (;;) {
        const std::optional<QString> typed = s_.dialogs.inputBox(caption, prompt, QString(), this);
        if (!typed) return;
        NameResult result = NameResult::Done;
        try {
            result = apply(*typed);
        } catch (const std::exception& e) {
            fail(e);
            return;
        }
        if (result == NameResult::Empty) {
            s_.dialogs.messageBox(emptyText, kCaption, MsgIcon::Information, MsgButton::Ok, this);
            return;
        }
        if (result != NameResult::Exists) return;
        s_.dialogs.messageBox(
            QStringLiteral("『 ") + typed->trimmed() + QStringLiteral(" 』已经存在，请重新输入！"), kCaption,
            MsgIcon::Information, MsgButton::Ok, this);
    }
}

void UserLibraryFrame::unitAdd() {
    askName(QStringLiteral("请输入"), QStringLiteral("单元名称"), QStringLiteral("单元名称不能为空！"),
            [this](const QString& name) {
                const NameResult r = store_->addUnit(name);
                if (r == NameResult::Done) {
                    const QStringList all = store_->units();
                    fillList(units_, all, int(all.indexOf(name.trimmed())));
                    unitDelete_->setEnabled(units_->count() > 1);
                    timer2_->start();
                }
                return r;
            });
}

void UserLibraryFrame::unitRename() {
    const QString old = selectedUnit();
    if (old.isEmpty()) return;
    askName(QStringLiteral("单元名改名"), QStringLiteral("新单元名称"), QStringLiteral("单元名称不能为空！"),
            [this, old](const QString& name) {
                const NameResult r = store_->renameUnit(old, name);
                if (r == NameResult::Done) {
                    units_->currentItem()->setText(name.trimmed());
                    timer2_->start();
                }
                return r;
            });
}

void UserLibraryFrame::unitDelete() {
    const QString unit = selectedUnit();
    if (unit.isEmpty() || units_->count() < 2) return;
    if (s_.dialogs.messageBox(QStringLiteral("确认要删除『 ") + unit + QStringLiteral(" 』的所有数据吗？"),
                              kCaption, MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                              this) != MsgButton::Yes)
        return;
    const int at = units_->currentRow();
    try {
        store_->removeUnit(unit);
        groups_->clear();
        fillList(units_, store_->units(), at);
        unitDelete_->setEnabled(units_->count() > 1);
        timer2_->start();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void UserLibraryFrame::groupAdd() {
    const QString unit = selectedUnit();
    if (unit.isEmpty()) return;
    askName(QStringLiteral("请输入"), QStringLiteral("组名称"), QStringLiteral("组名称不能为空！"),
            [this, unit](const QString& name) {
                const NameResult r = store_->addGroup(unit, name);
                if (r == NameResult::Done) {
                    fillList(groups_, store_->groups(unit), int(groups_->count()));
                    groupDelete_->setEnabled(true);
                    timer3_->start();
                }
                return r;
            });
}

void UserLibraryFrame::groupRename() {
    const QString unit = selectedUnit(), old = selectedGroup();
    if (old.isEmpty()) return;
    askName(QStringLiteral("组名改名"), QStringLiteral("新组称"), QStringLiteral("组名称不能为空！"),
            [this, unit, old](const QString& name) {
                const NameResult r = store_->renameGroup(unit, old, name);
                if (r == NameResult::Done) {
                    groups_->currentItem()->setText(unit + name.trimmed());
                    timer3_->start();
                }
                return r;
            });
}

void UserLibraryFrame::groupDelete() {
    const QString unit = selectedUnit(), group = selectedGroup();
    if (group.isEmpty()) return;
    if (s_.dialogs.messageBox(QStringLiteral("确认要删除『 ") + group + QStringLiteral(" 』的所有数据吗？"),
                              kCaption, MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                              this) != MsgButton::Yes)
        return;
    const int at = groups_->currentRow();
    try {
        store_->clearGroup(unit, group);
        fillList(groups_, store_->groups(unit), at);
    } catch (const std::exception& e) {
        fail(e);
    }
    Timer3Timer();
}

void UserLibraryFrame::unitImport() {
    if (!selectedUnit().isEmpty() && runImport(true)) timer2_->start();
}

void UserLibraryFrame::groupImport() {
    if (!selectedGroup().isEmpty() && runImport(false)) timer2_->start();
}

bool UserLibraryFrame::ensureGroup() {
    if (!selectedGroup().isEmpty()) return true;
    // An empty library gets its first unit and group, so a word can be filed at once.
    try {
        store_->ensureFirstGroup();
        fillList(units_, store_->units(), units_->currentRow());
        unitDelete_->setEnabled(units_->count() > 1);
        fillList(groups_, store_->groups(selectedUnit()), 0);
        groupDelete_->setEnabled(groups_->count() > 0);
        Timer3Timer();
    } catch (const std::exception& e) {
        fail(e);
    }
    return !selectedGroup().isEmpty();
}

void UserLibraryFrame::enterMode(EditMode mode) {
    mode_ = mode;
    for (QWidget* w : {static_cast<QWidget*>(add_), static_cast<QWidget*>(edit_),
                       static_cast<QWidget*>(remove_), static_cast<QWidget*>(grid_), unitPanel_, groupPanel_})
        w->setEnabled(false);
    save_->setEnabled(true);
    cancel_->setEnabled(true);
    setFieldsEditable(true);
    textField()->setFocus();
}

void UserLibraryFrame::leaveMode() {
    mode_ = EditMode::None;
    for (QWidget* w : {static_cast<QWidget*>(add_), static_cast<QWidget*>(edit_),
                       static_cast<QWidget*>(remove_), static_cast<QWidget*>(grid_), unitPanel_, groupPanel_})
        w->setEnabled(true);
    save_->setEnabled(false);
    cancel_->setEnabled(false);
    setFieldsEditable(false);
}

void UserLibraryFrame::entryAdd() {
    if (!ensureGroup()) return;
    enterMode(EditMode::Adding);
    showEntry({});
}

void UserLibraryFrame::entryEdit() {
    const int row = grid_->currentIndex().row();
    if (row < 0 || row >= entries_.size()) return;
    textBeforeEdit_ = entries_[row].text;
    enterMode(EditMode::Editing);
}

void UserLibraryFrame::entryDelete() {
    const int row = grid_->currentIndex().row();
    if (row < 0 || row >= entries_.size()) return;
    if (s_.dialogs.messageBox(QStringLiteral("确认要删除当前这条记录吗？"), kCaption, MsgIcon::Question,
                              MsgButton::Yes | MsgButton::No, this) != MsgButton::Yes)
        return;
    try {
        store_->removeEntry(entries_[row].id);
    } catch (const std::exception& e) {
        fail(e);
    }
    Timer3Timer();
    if (!entries_.isEmpty())
        grid_->setCurrentIndex(model_->index(std::min(row, int(entries_.size()) - 1), 0));
}

void UserLibraryFrame::entrySave() {
    if (mode_ == EditMode::None) return;
    LibraryEntry entry = fieldsEntry();
    if (entry.text.isEmpty()) {
        textField()->setFocus();
        return;
    }
    if (entry.meaning.isEmpty()) {
        meaningField()->setFocus();
        return;
    }
    const QString noun = kind_.itemNoun;
    const QString group = selectedGroup();
    try {
        const bool checkDuplicate = mode_ == EditMode::Adding || entry.text != textBeforeEdit_;
        if (checkDuplicate && store_->hasDuplicate(group, entry.text)) {
            const QString question =
                mode_ == EditMode::Adding
                    ? noun + QStringLiteral("『") + entry.text +
                          QStringLiteral("』已经存在，是否还要增加到") + noun + QStringLiteral("库中？")
                    : noun + QStringLiteral("『") + entry.text +
                          QStringLiteral("』已经存在，是否将修改后的") + noun + QStringLiteral("保存？");
            if (s_.dialogs.messageBox(question, kCaption, MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                                      this) != MsgButton::Yes)
                return;
        }
        qint64 id = 0;
        if (mode_ == EditMode::Adding) {
            id = store_->addEntry(selectedUnit(), group, entry);
        } else {
            entry.id = entries_.value(grid_->currentIndex().row()).id;
            store_->updateEntry(entry);
            id = entry.id;
        }
        leaveMode();
        Timer3Timer();
        for (int i = 0; i < entries_.size(); ++i)
            if (entries_[i].id == id) grid_->setCurrentIndex(model_->index(i, 0));
        showCurrentRow();
        add_->setFocus();
    } catch (const std::exception& e) {
        fail(e);
    }
}

void UserLibraryFrame::entryCancel() {
    leaveMode();
    showEntry({});
    if (!entries_.isEmpty()) grid_->setCurrentIndex(model_->index(int(entries_.size()) - 1, 0));
    showCurrentRow();
    textField()->setFocus();
}

}  // namespace qv
