#include "out_dir_form.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/output_folder.h"
#include "platform/dialogs.h"
#include "platform/settings_notice.h"

namespace qv {

TOutDirForm::TOutDirForm(Dialogs& dialogs, IniFile& settings, const QString& currentFolder, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), settings_(settings), current_(currentFolder) {
    setObjectName(QStringLiteral("OutDirForm"));
    setWindowTitle(QStringLiteral("输出位置"));
    setModal(true);
    resize(380, 460);

    auto* col = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("选择输出位置:"), this);
    caption->setObjectName(QStringLiteral("sLabel1"));
    col->addWidget(caption);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Renaming a new folder in place goes through the model.
    model_->setReadOnly(false);
    model_->setRootPath(QDir::rootPath());
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(model_);
    ShellTreeView1->setRootIndex(model_->index(QDir::rootPath()));
    for (int c = 1; c < model_->columnCount(); ++c) ShellTreeView1->hideColumn(c);
    ShellTreeView1->header()->hide();
    ShellTreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    col->addWidget(ShellTreeView1, 1);

    auto* buttons = new QHBoxLayout;
    sButton3 = new QPushButton(QStringLiteral("新建..."), this);
    sButton3->setObjectName(QStringLiteral("sButton3"));
    sButton1 = new QPushButton(QStringLiteral("确定"), this);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setDefault(true);
    sButton2 = new QPushButton(QStringLiteral("取消"), this);
    sButton2->setObjectName(QStringLiteral("sButton2"));
    buttons->addWidget(sButton3);
    buttons->addStretch(1);
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton2);
    col->addLayout(buttons);

    connect(sButton1, &QPushButton::clicked, this, &TOutDirForm::OkButtonClick);
    connect(sButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(sButton3, &QPushButton::clicked, this, &TOutDirForm::NewButtonClick);
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { changed_ = true; });

    // The tree fills in folder by folder on the model's own thread: keep the selection in view.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (ShellTreeView1->currentIndex().isValid())
            ShellTreeView1->scrollTo(ShellTreeView1->currentIndex());
    });
    selectFolder(current_);
    changed_ = false;
}

void TOutDirForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing starts from the module's folder; only the learner's own choice counts as a change.
    selectFolder(current_);
    changed_ = false;
}

QString TOutDirForm::selectedFolder() const {
    const QModelIndex idx = ShellTreeView1->currentIndex();
    if (!idx.isValid() || !model_->isDir(idx)) return {};
    return model_->filePath(idx);
}

bool TOutDirForm::selectFolder(const QString& path) {
    QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (p.isEmpty() || !QFileInfo(p).isDir()) return false;
    const QModelIndex idx = model_->index(p);
    if (!idx.isValid()) return false;
    ShellTreeView1->setCurrentIndex(idx);
    ShellTreeView1->scrollTo(idx);
    return true;
}

void TOutDirForm::OkButtonClick() {
    const QString folder = selectedFolder();
    if (folder.isEmpty()) {
        dialogs_.messageBox(QStringLiteral("请选择一个文件夹！"), QStringLiteral("提示"),
                            MsgIcon::Information, MsgButton::Ok, this);
        return;
    }
    // The same folder again is no choice: the dialog waits for one or for "取消".
    if (!changed_) return;
    chosen_ = OutputFolderSetting::AsFolderPath(folder);
    // The folder serves this run even when it cannot be remembered.
    ConfirmSettingsSaved(settings_, dialogs_, OutputFolderSetting(settings_).outPath.set(chosen_), this);
    emit folderChosen(chosen_);
    accept();
}

void TOutDirForm::NewButtonClick() {
    const QString base = selectedFolder();
    if (base.isEmpty()) {
        dialogs_.messageBox(QStringLiteral("请选择一个文件夹！"), QStringLiteral("提示"),
                            MsgIcon::Information, MsgButton::Ok, this);
        return;
    }
    const QDir parent(base);
    QString path;
    for (int i = 1;; ++i) {
        path = parent.filePath(QStringLiteral("新建文件夹%1").arg(i));
        if (!QFileInfo::exists(path)) break;
    }
    parent.mkdir(QFileInfo(path).fileName());
    const QModelIndex idx = QFileInfo(path).isDir() ? model_->index(path) : QModelIndex();
    if (!idx.isValid()) {
        dialogs_.messageBox(
            QStringLiteral("文件夹 ") + QDir::toNativeSeparators(path) + QStringLiteral(" 不能创建！"),
            QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok, this);
        return;
    }
    ShellTreeView1->setCurrentIndex(idx);
    ShellTreeView1->expand(idx);
    ShellTreeView1->scrollTo(idx);
    ShellTreeView1->edit(idx);
}

}  // namespace qv
