#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/dialogs.h"

namespace qv::test {

// Answers every dialog from a queue and records each call. A call with no scripted answer
// (or an answer of another kind) fails the running test. Message boxes whose only button is
// OK are answered by themselves unless strict mode is on.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, Choice, OpenFile, SaveFile, Folder, Balloon };
    struct Call {
        Kind kind;
        QString text;
        QString caption;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons;
        QStringList items{};  // what a choice offered
    };

    void answerMessage(MsgButton button) { queue_.enqueue({Kind::Message, QVariant(int(button))}); }
    void answerInput(const std::optional<QString>& text) {
        queue_.enqueue({Kind::Input, text ? QVariant(*text) : QVariant()});
    }
    // The text picked or typed in a choice; nullopt cancels it.
    void answerChoice(const std::optional<QString>& text) {
        queue_.enqueue({Kind::Choice, text ? QVariant(*text) : QVariant()});
    }
    void answerOpenFile(const QString& path) { queue_.enqueue({Kind::OpenFile, path}); }
    void answerSaveFile(const QString& path) { queue_.enqueue({Kind::SaveFile, path}); }
    void answerFolder(const QString& path) { queue_.enqueue({Kind::Folder, path}); }
    void setStrict(bool on) { strict_ = on; }
    // Runs while each message box "shows", to look at the window behind it.
    void whileMessageShows(std::function<void(const Call&)> look) { lookAtMessage_ = std::move(look); }

    const QList<Call>& calls() const { return calls_; }
    QList<Call> messages() const;
    int pendingAnswers() const { return int(queue_.size()); }
    void clear() {
        calls_.clear();
        queue_.clear();
    }
    bool balloonVisible() const { return balloonVisible_; }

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
    void hideBalloon() override { balloonVisible_ = false; }

private:
    struct Answer {
        Kind kind;
        QVariant value;
    };
    std::optional<QVariant> take(Kind kind, const QString& what);

    QQueue<Answer> queue_;
    QList<Call> calls_;
    bool strict_ = false;
    std::function<void(const Call&)> lookAtMessage_;
    bool balloonVisible_ = false;
};

}  // namespace qv::test
