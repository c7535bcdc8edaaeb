#pragma once

#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace qv {

enum class MsgIcon { None, Information, Warning, Error, Question };

enum class MsgButton : int {
    NoButton = 0x0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

// Every message box, input box, file/folder dialog and balloon hint of the program goes
// through this seam, so tests can answer them from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Returns the button pressed; closing the box counts as Cancel (or No when there is no Cancel).
    virtual MsgButton messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons, QWidget* parent = nullptr) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultText, QWidget* parent = nullptr) = 0;
    // A list to pick one text from, whose line the learner may also type over; the text picked or
    // typed, nullopt when cancelled.
    virtual std::optional<QString> chooseText(const QString& caption, const QString& prompt,
                                              const QStringList& items, QWidget* parent = nullptr) = 0;
    // Each returns an empty string when cancelled.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter,
                             QWidget* parent = nullptr) = 0;
    virtual QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter,
                             QWidget* parent = nullptr) = 0;
    virtual QString selectFolder(const QString& caption, const QString& folder,
                                 QWidget* parent = nullptr) = 0;

    // A transient balloon with a title, pointing at an anchor (a global rectangle; the arrow points
    // at its horizontal centre, from below it or, without room there, from above), kept on screen.
    virtual void showBalloon(const QString& title, const QString& text, const QRect& anchor, int msecs,
                             QWidget* parent = nullptr) = 0;
    virtual void hideBalloon() = 0;

    // The default error box of the program, used for database engine errors. An empty text shows
    // nothing: the failure behind it was told to the learner where it happened.
    void showError(const QString& text, QWidget* parent = nullptr) {
        if (text.isEmpty()) return;
        messageBox(text, QStringLiteral("提示"), MsgIcon::Error, MsgButton::Ok, parent);
    }
};

}  // namespace qv
