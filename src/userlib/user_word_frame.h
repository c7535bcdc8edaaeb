#pragma once

#include "user_library_frame.h"

class QLineEdit;
class QPlainTextEdit;

namespace qv {

// Module "用户单词" (UserWordFrame): the learner's own word book.
class TUserWordFrame : public UserLibraryFrame {
    Q_OBJECT
public:
    TUserWordFrame(AppServices& services, QWidget* parent = nullptr);

protected:
    userlib::LibraryEntry fieldsEntry() const override;
    void showEntry(const userlib::LibraryEntry& entry) override;
    void setFieldsEditable(bool on) override;
    QWidget* textField() const override;
    QWidget* meaningField() const override;
    QStringList gridTitles() const override;
    // Word, part and meaning in the order of gridTitles(); the shares add up to 1.
    QList<double> columnShares() const override { return {0.35, 0.15, 0.5}; }
    bool runImport(bool wholeUnit) override;

private:
    AppServices& s_;
    QLineEdit* word_ = nullptr;
    QLineEdit* phonetic_ = nullptr;
    QLineEdit* part_ = nullptr;
    // The entry's stored phonetic and how the field showed it: an unchanged field keeps the stored one.
    QString storedPhonetic_, shownPhonetic_;
    QPlainTextEdit* meaning_ = nullptr;
};

}  // namespace qv
