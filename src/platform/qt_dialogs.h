#pragma once

#include <QPointer>

#include "dialogs.h"

class QFileDialog;
class QLabel;
class QTimer;

namespace qv {

class BalloonHint;

// Qt's own file dialog lists the files' dates in the system locale's way ("3 Jan 2027 15:01:21"
// under a C locale); this has its list show them in the program's locale (Chinese) instead.
void ShowFileDatesInDefaultLocale(QFileDialog& dialog);

// The production dialogs: Qt's standard boxes (translated to Chinese by the qtbase translation).
class QtDialogs : public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;

    MsgButton messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                         QWidget* parent) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& defaultText,
                                    QWidget* parent) override;
    std::optional<QString> chooseText(const QString& caption, const QString& prompt, const QStringList& items,
                                      QWidget* parent) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter,
                     QWidget* parent) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter,
                     QWidget* parent) override;
    QString selectFolder(const QString& caption, const QString& folder, QWidget* parent) override;
    void showBalloon(const QString& title, const QString& text, const QRect& anchor, int msecs,
                     QWidget* parent) override;
    void hideBalloon() override;

private:
    QPointer<BalloonHint> balloon_;
};

}  // namespace qv
