#include "scripted_dialogs.h"

#include <QTest>

namespace qv::test {

QList<ScriptedDialogs::Call> ScriptedDialogs::messages() const {
    QList<Call> out;
    for (const Call& c : calls_)
        if (c.kind == Kind::Message) out.append(c);
    return out;
}

std::optional<QVariant> ScriptedDialogs::take(Kind kind, const QString& what) {
    if (queue_.isEmpty() || queue_.head().kind != kind) {
        const QByteArray msg = ("Unexpected dialog: " + what).toUtf8();
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
        return std::nullopt;
    }
    return queue_.dequeue().value;
}

MsgButton ScriptedDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                      MsgButtons buttons, QWidget*) {
    calls_.append({Kind::Message, text, caption, icon, buttons});
    if (lookAtMessage_) lookAtMessage_(calls_.last());
    const bool okOnly = buttons == MsgButtons(MsgButton::Ok) || buttons == MsgButtons(MsgButton::NoButton);
    if (okOnly && !strict_ && (queue_.isEmpty() || queue_.head().kind != Kind::Message)) return MsgButton::Ok;
    const auto v = take(Kind::Message, "message box \"" + text + "\"");
    return v ? MsgButton(v->toInt()) : MsgButton::Cancel;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& caption, const QString& prompt,
                                                 const QString& defaultText, QWidget*) {
    calls_.append({Kind::Input, prompt, caption, MsgIcon::None, {}});
    Q_UNUSED(defaultText);
    const auto v = take(Kind::Input, "input box \"" + prompt + "\"");
    if (!v || !v->isValid()) return std::nullopt;
    return v->toString();
}

std::optional<QString> ScriptedDialogs::chooseText(const QString& caption, const QString& prompt,
                                                   const QStringList& items, QWidget*) {
    calls_.append({Kind::Choice, prompt, caption, MsgIcon::None, {}, items});
    const auto v = take(Kind::Choice, "choice \"" + prompt + "\"");
    if (!v || !v->isValid()) return std::nullopt;
    return v->toString();
}

QString ScriptedDialogs::openFile(const QString& caption, const QString& folder, const QString&, QWidget*) {
    calls_.append({Kind::OpenFile, folder, caption, MsgIcon::None, {}});
    const auto v = take(Kind::OpenFile, "open-file dialog \"" + caption + "\"");
    return v ? v->toString() : QString();
}

QString ScriptedDialogs::saveFile(const QString& caption, const QString& suggestedPath, const QString&,
                                  QWidget*) {
    calls_.append({Kind::SaveFile, suggestedPath, caption, MsgIcon::None, {}});
    const auto v = take(Kind::SaveFile, "save-file dialog \"" + caption + "\"");
    return v ? v->toString() : QString();
}

QString ScriptedDialogs::selectFolder(const QString& caption, const QString& folder, QWidget*) {
    calls_.append({Kind::Folder, folder, caption, MsgIcon::None, {}});
    const auto v = take(Kind::Folder, "folder dialog \"" + caption + "\"");
    return v ? v->toString() : QString();
}

void ScriptedDialogs::showBalloon(const QString& title, const QString& text, const QRect&, int, QWidget*) {
    calls_.append({Kind::Balloon, text, title, MsgIcon::None, {}});
    balloonVisible_ = true;
}

}  // namespace qv::test
