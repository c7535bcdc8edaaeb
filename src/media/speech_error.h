#pragma once

#include <QString>
#include <stdexcept>

namespace qv::media {

// The speech synthesiser or the pinyin readings could not do their work (engine or data missing,
// unknown voice, a failed synthesis). The message says what and, where there is one, which file.
class SpeechError : public std::runtime_error {
public:
    explicit SpeechError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace qv::media
