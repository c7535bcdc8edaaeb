/*
 * Declares the sentence version of the library frame, which fills in the base class's hooks with a
 * sentence box and a translation box.
 */
#pragma once

#include "user_library_frame.h"

class QPlainTextEdit;

namespace qv {

// Module "用户句子" (UserSentenceFrame): the learner's own sentence book.
class TUserSentenceFrame : public UserLibraryFrame {
    Q_OBJECT
public:
    TUserSentenceFrame(AppServices& services, QWidget* parent = nullptr);

protected:
    userlib::LibraryEntry fieldsEntry() const override;
    void showEntry(const userlib::LibraryEntry& entry) override;
    void setFieldsEditable(bool on) override;
    QWidget* textField() const override;
    QWidget* meaningField() const override;
    QStringList gridTitles() const override;
    // One share for each title in gridTitles(), in the same order, adding up to 1.
    QList<double> columnShares() const override { return {0.5, 0.5}; }
    bool runImport(bool wholeUnit) override;

private:
    AppServices& s_;
    // Created in the constructor under a Qt parent, which deletes them.
    QPlainTextEdit* sentence_ = nullptr;
    QPlainTextEdit* translation_ = nullptr;
};

}  // namespace qv
