#include "lesson_picker.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "level_tag.h"

namespace qv {

namespace {
constexpr int kIndexRole = Qt::UserRole + 1;
}

LessonPicker::LessonPicker(const CatalogueNode& unit, const QString& countNoun, QWidget* parent)
    : QDialog(parent), total_(int(unit.children.size())) {
    setObjectName(QStringLiteral("LessonPicker"));
    setWindowTitle(QStringLiteral("选择课程 - ") + unit.name);
    resize(420, 520);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("sEditSearch"));
    search_->setPlaceholderText(QStringLiteral("输入课程名称中的文字查找"));
    search_->setClearButtonEnabled(true);

    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("课程"), countNoun});
    int current = -1;
    for (int i = 0; i < unit.children.size(); ++i) {
        const CatalogueNode& lesson = unit.children[i];
        auto* name = new QStandardItem(MenuCaption(i, lesson.name));
        name->setData(i, kIndexRole);
        name->setToolTip(lesson.name);
        auto* count = new QStandardItem(lesson.count >= 0 ? QString::number(lesson.count) : QString());
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QStandardItem* item : {name, count}) item->setEditable(false);
        model_->appendRow({name, count});
        if (lesson.checked && current < 0) current = i;
    }
    filter_ = new QSortFilterProxyModel(this);
    filter_->setSourceModel(model_);
    filter_->setFilterKeyColumn(0);
    filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);

    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("LessonList"));
    list_->setModel(filter_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Thousands of rows of one height: the view need not measure each.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("LessonCount"));
    ok_ = new QPushButton(QStringLiteral("确 定"), this);
    ok_->setObjectName(QStringLiteral("sButtonOk"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("sButtonCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(search_, 1);
    QLabel* level = MakeLevelTag(this, QStringLiteral("LevelTag"));
    ShowLevel(level, unit.schoolLevel);
    top->addWidget(level);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(search_, &QLineEdit::textChanged, this, &LessonPicker::filterChanged);
    connect(list_, &QTableView::doubleClicked, this, &LessonPicker::accept);
    connect(ok_, &QPushButton::clicked, this, &LessonPicker::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The arrow keys in the search box move through the list, so the mouse is never needed.
    search_->installEventFilter(this);

    filterChanged();
    if (current >= 0) {
        const QModelIndex at = filter_->mapFromSource(model_->index(current, 0));
        list_->setCurrentIndex(at);
        list_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    }
    search_->setFocus();
}

QList<int> LessonPicker::shownLessons() const {
    QList<int> out;
    for (int r = 0; r < filter_->rowCount(); ++r) out << filter_->index(r, 0).data(kIndexRole).toInt();
    return out;
}

int LessonPicker::currentLesson() const {
    const QModelIndex at = list_->currentIndex();
    return at.isValid() ? filter_->index(at.row(), 0).data(kIndexRole).toInt() : -1;
}

void LessonPicker::setFilterText(const QString& text) {
    search_->setText(text);
}

void LessonPicker::filterChanged() {
    const int before = currentLesson();
    filter_->setFilterFixedString(search_->text().trimmed());
    const int shown = filter_->rowCount();
    status_->setText(shown == total_ ? QStringLiteral("共 %1 课").arg(total_)
                                     : QStringLiteral("找到 %1 课（共 %2 课）").arg(shown).arg(total_));
    // The lesson current before stays so while it matches; else the first match is, so Enter
    // chooses it.
    const QModelIndex kept = before >= 0 ? filter_->mapFromSource(model_->index(before, 0)) : QModelIndex();
    if (kept.isValid())
        list_->setCurrentIndex(kept);
    else if (shown > 0)
        list_->setCurrentIndex(filter_->index(0, 0));
    if (list_->currentIndex().isValid()) list_->scrollTo(list_->currentIndex());
    ok_->setEnabled(shown > 0);
}

bool LessonPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                QCoreApplication::sendEvent(list_, event);
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LessonPicker::accept() {
    const int lesson = currentLesson();
    if (lesson < 0) return;
    QDialog::accept();
    emit lessonChosen(lesson);
}

}  // namespace qv
