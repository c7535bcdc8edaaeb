#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "translation/network_access.h"
#include "translation/translation_request.h"

namespace qv::translation {

// How a translation ended. The window never waits for the service: the request runs in the
// background and always ends, at the latest when the time limit runs out.
struct TranslationResult {
    enum class Outcome {
        Translated,
        NoConnection,  // the service could not be reached, did not answer in time or answered an error
        BadAnswer,     // the service answered, but not with a translation
        TooLong,       // the answer grew past kMaxAnswerBytes and was cut off
        Unavailable,   // the program's network library is missing: `text` says which and why
    };
    Outcome outcome = Outcome::NoConnection;
    QString text;
};

// Sends translation requests over plain HTTP and reads their XML answers.
class TranslationClient : public QObject, private HttpGetListener {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    // A translation of the longest text the panes send is a few kilobytes; an answer past this is
    // not one, and reading on would only fill the memory.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // `network`: the network side to use; null for the program's network library, loaded at the
    // first request.
    explicit TranslationClient(QObject* parent = nullptr, const NetworkAccess* network = nullptr);
    ~TranslationClient() override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }

    // Starts a request; one still running is abandoned and reports nothing.
    void translate(const TranslationEndpoint& endpoint, const QString& text, const QString& fromCode,
                   const QString& toCode);
    bool busy() const { return request_ != nullptr; }
    // Abandons the running request without a report.
    void cancel();

signals:
    void finished(const qv::translation::TranslationResult& result);

private:
    void announced(qint64 length) override;
    void received(const QByteArray& bytes) override;
    void ended(bool ok, int status) override;
    void timedOut();
    void end(const TranslationResult& result);

    const NetworkAccess* network_;
    std::unique_ptr<HttpSession> session_;
    std::unique_ptr<HttpGet> request_;
    QTimer timer_;
    int timeoutMs_ = kDefaultTimeoutMs;
    QByteArray answer_;
};

// Whether the service's site can be reached: a connection attempt to its host (port 80 unless the
// host names one), given up after a short time.
class ConnectionCheck : public QObject, private ConnectListener {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    // `network` as for TranslationClient.
    explicit ConnectionCheck(QObject* parent = nullptr, const NetworkAccess* network = nullptr);
    ~ConnectionCheck() override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Starts a check; one still running is abandoned.
    void start(const QString& hostAndPort);
    bool running() const { return attempt_ != nullptr; }
    // Why the last check could not be made at all (the network library is missing); empty when
    // it was made.
    const QString& error() const { return error_; }

signals:
    void finished(bool reachable);

private:
    void connected(bool reachable) override { done(reachable); }
    void done(bool reachable);

    const NetworkAccess* network_;
    std::unique_ptr<ConnectAttempt> attempt_;
    QString error_;
    QTimer timer_;
    int timeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace qv::translation
