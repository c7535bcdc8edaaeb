#pragma once

#include <QString>
#include <stdexcept>

namespace qv::tools {

// A fault in the course sources or in the build itself. The message names the source file and,
// where there is one, the line, so an author can go straight to the row.
class BuildError : public std::runtime_error {
public:
    explicit BuildError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    BuildError(const QString& file, int line, const QString& message)
        : BuildError(line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                              : QStringLiteral("%1: %2").arg(file, message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace qv::tools
