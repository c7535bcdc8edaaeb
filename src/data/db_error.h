#pragma once

#include <QString>
#include <stdexcept>

namespace qv::data {

// An error of the database engine. Callers catch it where the action started, show it with
// the default error box (Dialogs::showError) and abandon the action.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace qv::data
