/*
 * Supplies the sentence side of the library screen: two text boxes, their conversion to and from a
 * LibraryEntry, and the choice of import form. The constructor builds the boxes, hands them to
 * buildScreen() and then links them for the Enter key. The overrides give UserLibraryFrame access
 * to the fields without it knowing which widgets they are.
 */
#include "user_sentence_frame.h"

#include <QFormLayout>
#include <QPlainTextEdit>

#include "import_form.h"
#include "platform/fonts.h"

namespace qv {

TUserSentenceFrame::TUserSentenceFrame(AppServices& services, QWidget* parent)
    : UserLibraryFrame(services, userlib::LibraryKind::Sentences(), parent), s_(services) {
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(5, 0, 5, 0);
    sentence_ = new QPlainTextEdit(fields);
    sentence_->setObjectName(QStringLiteral("sMemo1"));
    translation_ = new QPlainTextEdit(fields);
    translation_->setObjectName(QStringLiteral("sMemo2"));
    for (QPlainTextEdit* m : {sentence_, translation_}) m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sentence_->setFont(designFont(QStringLiteral("QvTahoma"), 14));
    translation_->setFont(designFont(QStringLiteral("宋体"), 14));
    form->addRow(QStringLiteral("句 子:"), sentence_);
    form->addRow(QStringLiteral("句 意:"), translation_);
    buildScreen(QStringLiteral("句子库单元"), QStringLiteral("句子录入"), fields);
    // Enter in the sentence moves on to the translation, as the word fields move on.
    advanceOnEnter(sentence_, translation_);
    // The translation is the last field, so there is no next one to name.
    advanceOnEnter(translation_, nullptr);
}

userlib::LibraryEntry TUserSentenceFrame::fieldsEntry() const {
    // Values follow the member order of LibraryEntry: id, text, part, meaning. The id is always 0,
    // so a caller saving an existing entry must set it before updateEntry().
    return {0, sentence_->toPlainText().trimmed(), QString(), translation_->toPlainText().trimmed()};
}

void TUserSentenceFrame::showEntry(const userlib::LibraryEntry& entry) {
    sentence_->setPlainText(entry.text);
    translation_->setPlainText(entry.meaning);
}

void TUserSentenceFrame::setFieldsEditable(bool on) {
    sentence_->setReadOnly(!on);
    translation_->setReadOnly(!on);
}

QWidget* TUserSentenceFrame::textField() const {
    return sentence_;
}

QWidget* TUserSentenceFrame::meaningField() const {
    return translation_;
}

QStringList TUserSentenceFrame::gridTitles() const {
    return {QStringLiteral("句子"), QStringLiteral("句意")};
}

bool TUserSentenceFrame::runImport(bool wholeUnit) {
    std::unique_ptr<ImportForm> form;
    // The form is prepared with the current unit and group before it is shown, and is destroyed
    // when this function returns.
    if (wholeUnit)
        form = std::make_unique<TSentenceImportForm1>(s_, this);
    else
        form = std::make_unique<TSentenceImportForm2>(s_, this);
    form->prepare(selectedUnit(), selectedGroup());
    return form->showCentred(workAreaRect());
}

}  // namespace qv
