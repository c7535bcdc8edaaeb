#pragma once

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace qv {

class Dialogs;
class IniFile;

// "输出位置": the output folder dialog of the MP3 making and reading translation modules. It shows
// the file system's folders with the given current folder selected; "确定" on a changed selection
// stores the folder (ending in "/") as `VoiceOut`/`OutPath`, reports it by folderChosen() and
// closes; "新建..." makes "新建文件夹1", "新建文件夹2"... in the selected folder and lets the
// learner rename it in place. Show it with open() (window-modal, no nested event loop) or exec().
class TOutDirForm : public QDialog {
    Q_OBJECT
public:
    TOutDirForm(Dialogs& dialogs, IniFile& settings, const QString& currentFolder, QWidget* parent = nullptr);

    // The folder stored by the last "确定", empty while none was.
    const QString& chosenFolder() const { return chosen_; }
    // Whether the selection moved since the dialog showed.
    bool changed() const { return changed_; }
    // The selected folder ("" when nothing is selected).
    QString selectedFolder() const;
    // Selects a folder of the tree as a click would; false when it is not there.
    bool selectFolder(const QString& path);
    QTreeView* tree() const { return ShellTreeView1; }

public slots:
    void OkButtonClick();
    void NewButtonClick();

signals:
    void folderChosen(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Dialogs& dialogs_;
    IniFile& settings_;
    QString current_;
    QString chosen_;
    bool changed_ = false;
    QFileSystemModel* model_ = nullptr;
    QTreeView* ShellTreeView1 = nullptr;
    QPushButton* sButton1 = nullptr;  // 确定
    QPushButton* sButton2 = nullptr;  // 取消
    QPushButton* sButton3 = nullptr;  // 新建...
};

}  // namespace qv
