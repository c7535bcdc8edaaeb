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
#include <QVBoxLayout>
#include <cmath>

#include "data/database.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/session.h"
#include "import_form.h"
#include "lesson/word_book_index.h"
#include "lesson/word_row.h"
#include "platform/background_job.h"
#include "platform/fonts.h"

namespace qv {

using userlib::LibraryEntry;

namespace {

bool HasEntries(const userlib::UserLibraryStore& store) {
    try {
        for (const QString& unit : store.units())
            if (store.unitEntryCount(unit) > 0) return true;
        return false;
    } catch (const data::DbError&) {
        return true;
    }
}

}  // namespace

UserLibraryFrame::UserLibraryFrame(AppServices& services, const userlib::LibraryKind& kind, QWidget* parent)
    : ModuleFrame(parent),
      s_(services),
      kind_(kind),
      store_(std::make_unique<userlib::UserLibraryStore>(services.session, kind, kind.fieldKey(services.keys),
                                                         QString::fromLatin1(data::kUserData))) {
    library_ = new userlib::UserLibrary(*store_, services.dialogs, this);
    library_->setDialogParent(this);
    if (!services.voicings) ownVoicings_ = std::make_unique<userlib::LibraryVoicings>(services);
    userlib::LibraryVoicings& voicings = services.voicings ? *services.voicings : *ownVoicings_;
    voicing_ = &voicings.of(kind);
    booksJob_ = new BackgroundJob(this);
    if (kind.words) {
        books_ = voicings.wordBooks();
        library_->setMeaningSource([books = books_](const QString& word) {
            QList<userlib::SuggestedMeaning> offered;
            QStringList shown;
            for (const lesson::BookWord& w : books->lookUp(word)) {
                if (w.meaning.isEmpty()) continue;
                lesson::WordRow row;
                if (!w.partOfSpeech.isEmpty()) row.ciXing = w.partOfSpeech;
                row.ciYi = w.meaning;
                const QString text = lesson::MeaningText(row);
                if (shown.contains(text)) continue;
                shown << text;
                offered << userlib::SuggestedMeaning{text, w.partOfSpeech, w.meaning};
            }
            return offered;
        });
    }
}

UserLibraryFrame::~UserLibraryFrame() {
    // The pass outlives the frame: none of its reports may reach a frame being taken apart.
    QObject::disconnect(voicing_, nullptr, this, nullptr);
    booksJob_->waitForDone();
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
            [this](const QModelIndex& current) {
                if (!initialising_) library_->chooseRow(current.row());
            });
    root->addWidget(grid_, 3);

    // The entries' recordings are made in the background; this row tells how far it got.
    auto* voiceRow = new QHBoxLayout;
    voiceStatus_ = new QLabel(this);
    voiceStatus_->setObjectName(QStringLiteral("VoiceStatusLabel"));
    voiceRow->addWidget(voiceStatus_, 1);
    QPushButton* voiceB = button("VoiceButton", QStringLiteral("生成发音"));
    voiceB->setToolTip(QStringLiteral("为还没有发音的%1生成英文和中文发音").arg(kind_.itemNoun));
    voiceRow->addWidget(voiceB);
    root->addLayout(voiceRow);
    connect(voiceB, &QPushButton::clicked, voicing_, &userlib::LibraryVoicing::start);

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

    using L = userlib::UserLibrary;
    connect(unitAddB, &QPushButton::clicked, library_, &L::addUnit);
    connect(unitRenameB, &QPushButton::clicked, library_, &L::renameUnit);
    connect(unitDelete_, &QPushButton::clicked, library_, &L::deleteUnit);
    connect(unitImportB, &QPushButton::clicked, this, [this] { importInto(true); });
    connect(groupAddB, &QPushButton::clicked, library_, &L::addGroup);
    connect(groupRenameB, &QPushButton::clicked, library_, &L::renameGroup);
    connect(groupDelete_, &QPushButton::clicked, library_, &L::deleteGroup);
    connect(groupImportB, &QPushButton::clicked, this, [this] { importInto(false); });
    connect(add_, &QPushButton::clicked, library_, &L::addEntry);
    connect(edit_, &QPushButton::clicked, library_, &L::editEntry);
    connect(remove_, &QPushButton::clicked, library_, &L::deleteEntry);
    connect(save_, &QPushButton::clicked, this, [this] { library_->saveEntry(fieldsEntry()); });
    connect(cancel_, &QPushButton::clicked, library_, &L::cancelEntry);
    // A click in a list loads what it selects, as the chain does.
    connect(units_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!initialising_) library_->chooseUnit(row);
    });
    connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!initialising_) library_->chooseGroup(row);
    });
    wireLibrary();
}

void UserLibraryFrame::wireLibrary() {
    using L = userlib::UserLibrary;
    connect(library_, &L::unitsShown, this, [this](const QStringList& units, int current) {
        fillList(units_, units, current);
        unitDelete_->setEnabled(units.size() > 1);
    });
    connect(library_, &L::groupsShown, this, [this](const QStringList& groups, int current) {
        fillList(groups_, groups, current);
        groupDelete_->setEnabled(!groups.isEmpty());
    });
    connect(library_, &L::entriesShown, this, &UserLibraryFrame::showEntries);
    connect(library_, &L::rowShown, this, &UserLibraryFrame::showRow);
    connect(library_, &L::entryShown, this, [this](const userlib::LibraryEntry& e) { showEntry(e); });
    connect(library_, &L::modeChanged, this, &UserLibraryFrame::showMode);
    connect(library_, &L::entriesStored, voicing_, &userlib::LibraryVoicing::start);
    using V = userlib::LibraryVoicing;
    connect(voicing_, &V::progress, this,
            [this](int done, int total) { voiceStatus_->setText(V::ProgressText(done, total)); });
    connect(voicing_, &V::finished, this, [this](const userlib::VoicingCounts& counts, bool stopped) {
        if (voicing_->isRunning()) return;
        // An empty library has nothing to voice; "发音已齐全" would speak of words it does not have.
        const bool idle = !stopped && counts == userlib::VoicingCounts{};
        voiceStatus_->setText(idle && !HasEntries(*store_) ? QString()
                                                           : V::FinishedText(kind_, counts, stopped));
        // Phonetics filled meanwhile show in the entry panel.
        if (counts.made > 0 || counts.unreadable > 0) library_->entriesChanged();
    });
    connect(voicing_, &V::failed, this, [this](const QString& message) {
        voiceStatus_->setText(QStringLiteral("无法生成发音：") + message);
    });
    connect(library_, &L::focusWanted, this, [this](userlib::EntryField field) {
        if (field == userlib::EntryField::Text)
            textField()->setFocus();
        else if (field == userlib::EntryField::Meaning)
            meaningField()->setFocus();
        else
            add_->setFocus();
    });
}

void UserLibraryFrame::StartModule() {
    save_->setEnabled(false);
    cancel_->setEnabled(false);
    setFieldsEditable(false);
    library_->StartModule();
    // Read before the first word is saved; a save that comes sooner waits for it.
    if (books_)
        booksJob_->start([books = books_](const JobControl&) {
            books->build();
            return QString();
        });
    // An older library, or one left in the middle, gets its missing recordings now.
    voicing_->start();
}

void UserLibraryFrame::LeaveModule() {
    for (ImportForm* form : findChildren<ImportForm*>()) form->stopImport();
    booksJob_->waitForDone();
}

void UserLibraryFrame::fillList(QListWidget* list, const QStringList& items, int current) {
    const bool was = initialising_;
    initialising_ = true;
    list->clear();
    list->addItems(items);
    if (current >= 0) list->setCurrentRow(current);
    initialising_ = was;
}

void UserLibraryFrame::showEntries(const QList<userlib::LibraryEntry>& entries, int current) {
    const bool was = initialising_;
    initialising_ = true;
    model_->setRowCount(0);
    // English columns in the Latin face, the meaning in the Chinese one.
    const QFont foreign = designFont(QStringLiteral("QvTahoma"), 13);
    const QFont chinese = designFont(QStringLiteral("宋体"), 13);
    auto item = [](const QString& text, const QFont& font) {
        auto* i = new QStandardItem(text);
        i->setFont(font);
        return i;
    };
    for (const LibraryEntry& e : entries) {
        QList<QStandardItem*> row{item(e.text, foreign)};
        if (kind_.words) row << item(e.partOfSpeech, foreign);
        row << item(e.meaning, chinese);
        model_->appendRow(row);
    }
    initialising_ = was;
    hasEntries_ = !entries.isEmpty();
    showEntryButtons();
    showRow(current);
}

void UserLibraryFrame::showEntryButtons() {
    // An empty group has nothing to edit or delete.
    edit_->setEnabled(browsing_ && hasEntries_);
    remove_->setEnabled(browsing_ && hasEntries_);
}

void UserLibraryFrame::showRow(int row) {
    const bool was = initialising_;
    initialising_ = true;
    if (row >= 0) grid_->setCurrentIndex(model_->index(row, 0));
    initialising_ = was;
}

void UserLibraryFrame::showMode(EditMode mode) {
    const bool editing = mode != EditMode::None;
    for (QWidget* w : {static_cast<QWidget*>(add_), static_cast<QWidget*>(grid_), unitPanel_, groupPanel_})
        w->setEnabled(!editing);
    browsing_ = !editing;
    showEntryButtons();
    save_->setEnabled(editing);
    cancel_->setEnabled(editing);
    setFieldsEditable(editing);
    if (editing) textField()->setFocus();
}

void UserLibraryFrame::importInto(bool wholeUnit) {
    const QString target = wholeUnit ? selectedUnit() : selectedGroup();
    if (!target.isEmpty() && runImport(wholeUnit)) library_->importDone();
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

}  // namespace qv
