#include "user_word_frame.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "import_form.h"
#include "platform/fonts.h"
#include "platform/phonetic.h"

namespace qv {

TUserWordFrame::TUserWordFrame(AppServices& services, QWidget* parent)
    : UserLibraryFrame(services, userlib::LibraryKind::Words(), parent), s_(services) {
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(5, 0, 5, 0);
    word_ = new QLineEdit(fields);
    word_->setObjectName(QStringLiteral("sEdit1"));
    phonetic_ = new QLineEdit(fields);
    phonetic_->setObjectName(QStringLiteral("PhoneticEdit"));
    phonetic_->setPlaceholderText(QStringLiteral("留空则自动填写"));
    phonetic_->setToolTip(
        QStringLiteral("留空时，保存后从课程词库或发音中自动填写音标；自己输入的音标不会被改动"));
    part_ = new QLineEdit(fields);
    part_->setObjectName(QStringLiteral("sEdit2"));
    meaning_ = new QPlainTextEdit(fields);
    meaning_->setObjectName(QStringLiteral("sMemo1"));
    meaning_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFont foreign = designFont(QStringLiteral("QvTahoma"), 14);
    const QFont chinese = designFont(QStringLiteral("宋体"), 14);
    word_->setFont(foreign);
    part_->setFont(foreign);
    meaning_->setFont(chinese);
    phonetic_->setFont(designFont(QStringLiteral("QvFrench Phonetic"), 14));
    form->addRow(QStringLiteral("单 词:"), word_);
    form->addRow(QStringLiteral("音 标:"), phonetic_);
    form->addRow(QStringLiteral("词 性:"), part_);
    form->addRow(QStringLiteral("词 意:"), meaning_);
    buildScreen(QStringLiteral("词库单元"), QStringLiteral("单词录入"), fields);
    advanceOnEnter(word_, part_);
    advanceOnEnter(phonetic_, part_);
    advanceOnEnter(part_, meaning_);
    advanceOnEnter(meaning_, nullptr);
}

userlib::LibraryEntry TUserWordFrame::fieldsEntry() const {
    const QString phonetic = phonetic_->text().trimmed();
    return {0, word_->text().trimmed(), part_->text().trimmed(), meaning_->toPlainText().trimmed(),
            phonetic == shownPhonetic_ ? storedPhonetic_ : phonetic};
}

void TUserWordFrame::showEntry(const userlib::LibraryEntry& entry) {
    word_->setText(entry.text);
    storedPhonetic_ = entry.phonetic;
    shownPhonetic_ = phoneticToIpa(entry.phonetic).trimmed();
    phonetic_->setText(shownPhonetic_);
    part_->setText(entry.partOfSpeech);
    meaning_->setPlainText(entry.meaning);
}

void TUserWordFrame::setFieldsEditable(bool on) {
    word_->setReadOnly(!on);
    phonetic_->setReadOnly(!on);
    part_->setReadOnly(!on);
    meaning_->setReadOnly(!on);
}

QWidget* TUserWordFrame::textField() const {
    return word_;
}

QWidget* TUserWordFrame::meaningField() const {
    return meaning_;
}

QStringList TUserWordFrame::gridTitles() const {
    return {QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意")};
}

bool TUserWordFrame::runImport(bool wholeUnit) {
    std::unique_ptr<ImportForm> form;
    if (wholeUnit)
        form = std::make_unique<TWordImportForm1>(s_, this);
    else
        form = std::make_unique<TWordImportForm2>(s_, this);
    form->prepare(selectedUnit(), selectedGroup());
    return form->showCentred(workAreaRect());
}

}  // namespace qv
