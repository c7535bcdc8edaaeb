#pragma once

#include <QDialog>
#include <QTimer>

#include "app_services.h"

class QLabel;

namespace qv {

// The start-up window: shown for four seconds at start, then kept hidden for the whole run
// and reused as the about box.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(AppServices& services, QWidget* parent = nullptr);

    // Empties a folder: every file is deleted after its permissions are made writable, sub-folders
    // are emptied the same way, and the walk stops at the first entry that cannot be deleted.
    // Returns false when it stopped early. A missing folder is not created.
    static bool EmptyFolder(const QString& path);

    QTimer* timer1() { return &Timer1; }
    // Centres the window over this widget when shown (the about-box use); null at start-up.
    void setCentreOver(QWidget* w) { centreOver_ = w; }

signals:
    // Once, after the window's first paint has been handed to the screen: work the first window
    // does not need waits for it.
    void firstPainted();

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void recordInstallFolder();

    AppServices& s_;
    QTimer Timer1;
    QLabel* sLabel1 = nullptr;
    QLabel* sLabel6 = nullptr;
    QLabel* webLabel_ = nullptr;
    QWidget* centreOver_ = nullptr;
    bool painted_ = false;
};

}  // namespace qv
