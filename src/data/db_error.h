#pragma once

#include <QString>
#include <stdexcept>

namespace qv::data {

// An error of the database engine. Callers catch it where the action started, show message() with
// the default error box (Dialogs::showError) and abandon the action. message() is the learner's
// text: Chinese, naming the file that failed. The engine's own words are detail(); they go to the
// log when the error is raised, so a caller that only shows message() loses nothing.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Failed,       // a statement or operation failed
        Missing,      // the file does not exist
        NotDatabase,  // not this program's database: damaged, empty, or made with another password
        NoAccess,     // the file may not be read or written
        Refused,      // a book file named outside the data folder
        NoFile,       // the connection was never pointed at a file
    };

    // file: the database file concerned as the connection names it; empty for the in-memory
    // database. Logs the detail.
    DbError(Kind kind, const QString& file, const QString& detail);
    // A failure with no file to name.
    explicit DbError(const QString& detail) : DbError(Kind::Failed, QString(), detail) {}

    Kind kind() const { return kind_; }
    const QString& file() const { return file_; }
    const QString& detail() const { return detail_; }
    // Empty for NoFile: a connection without a file is what a refused book leaves behind, and the
    // refusal has been shown already; there is nothing new to tell the learner.
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString file_;
    QString detail_;
    QString message_;
};

// The learner's text for a failure of this kind on this file (see DbError::message()).
QString dbErrorMessage(DbError::Kind kind, const QString& file);

}  // namespace qv::data
