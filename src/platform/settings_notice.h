#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace qv {

class Dialogs;
class IniFile;

// The message a failed save of the settings shows.
QString SettingsNotSavedText();

// A save the learner waits for (a dialog's 确定): a failure is told at once, every time.
// Returns `saved`.
bool ConfirmSettingsSaved(IniFile& settings, Dialogs& dialogs, bool saved, QWidget* parent);

// The settings written in passing (places in a lesson, the window's size, a module's options):
// the first write that fails in a run is told once the window's thread is free, later ones only
// logged, so a full disk does not bring up a box at every step.
class SettingsFailureNotice : public QObject {
    Q_OBJECT
public:
    SettingsFailureNotice(IniFile& settings, Dialogs& dialogs, QObject* parent = nullptr);
    ~SettingsFailureNotice() override;

    // The window the message shows over.
    void setWindow(QWidget* window) { window_ = window; }

private:
    void writeFailed();

    IniFile& settings_;
    Dialogs& dialogs_;
    QPointer<QWidget> window_;
};

}  // namespace qv
