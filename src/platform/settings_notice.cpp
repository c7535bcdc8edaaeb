/*
 * Tells the learner that the settings file could not be written, either directly from a save being
 * confirmed or through a handler set on the IniFile, with failureUntold() linking the two so that
 * the second stays quiet after the first.
 */
#include "settings_notice.h"

#include <QDir>
#include <QWidget>

#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace qv {

QString SettingsNotSavedText() {
    return QStringLiteral("设置保存失败，磁盘空间可能已满或文件只读！");
}

bool ConfirmSettingsSaved(IniFile& settings, Dialogs& dialogs, bool saved, QWidget* parent) {
    if (saved) return true;
    qWarning("The settings file %s could not be written", qPrintable(settings.path()));
    // Called for its effect, and before the box opens: the box runs an event loop, in which a
    // queued writeFailed() could otherwise show a second message.
    settings.failureUntold();
    dialogs.messageBox(SettingsNotSavedText(), QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok,
                       parent);
    return false;
}

SettingsFailureNotice::SettingsFailureNotice(IniFile& settings, Dialogs& dialogs, QObject* parent)
    : QObject(parent), settings_(settings), dialogs_(dialogs) {
    // A write may fail on any thread; the learner is told on this object's.
    QPointer<SettingsFailureNotice> self(this);
    settings_.setWriteFailed([self] {
        if (!self) return;
        // Queued even on the same thread, so the box opens from the event loop and not inside the
        // failing write.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) self->writeFailed();
            },
            Qt::QueuedConnection);
    });
}

// `settings` must outlive this object, which takes its handler back here.
SettingsFailureNotice::~SettingsFailureNotice() {
    settings_.setWriteFailed({});
}

void SettingsFailureNotice::writeFailed() {
    qWarning("The settings file %s could not be written", qPrintable(settings_.path()));
    // A save told of it already, or an earlier write in this run did.
    if (!settings_.failureUntold()) return;
    dialogs_.messageBox(
        SettingsNotSavedText() + QStringLiteral("\n设置文件：") + QDir::toNativeSeparators(settings_.path()) +
            QStringLiteral("\n本次运行中改变的设置（如学习位置、窗口大小）下次启动时可能不会保留。"),
        QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, window_);
}

}  // namespace qv
