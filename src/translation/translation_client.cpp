#include "translation_client.h"

#include <utility>

#include "platform/plugin_library.h"

namespace qv::translation {

const NetworkAccess* NetworkLibrary(QString* error) {
    static PluginLibrary library(QStringLiteral("quorvel_network.so"));
    const NetworkAccess* network = library.api<NetworkAccess>();
    if (!network && error) *error = library.error();
    return network;
}

namespace {

// The network side for a client or check made without one: the library, loaded now.
const NetworkAccess* networkOrLibrary(const NetworkAccess*& network, QString* error) {
    if (!network) network = NetworkLibrary(error);
    return network;
}

}  // namespace

TranslationClient::TranslationClient(QObject* parent, const NetworkAccess* network)
    : QObject(parent), network_(network) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TranslationClient::timedOut);
}

TranslationClient::~TranslationClient() {
    cancel();
}

void TranslationClient::translate(const TranslationEndpoint& endpoint, const QString& text,
                                  const QString& fromCode, const QString& toCode) {
    cancel();
    QString error;
    if (!networkOrLibrary(network_, &error)) {
        emit finished({TranslationResult::Outcome::Unavailable, error});
        return;
    }
    if (!session_) session_.reset(network_->newSession());
    request_.reset(session_->get(TranslationUrl(endpoint, text, fromCode, toCode), 64 * 1024, this));
    timer_.start(timeoutMs_);
}

void TranslationClient::cancel() {
    timer_.stop();
    answer_.clear();
    request_.reset();
}

void TranslationClient::end(const TranslationResult& result) {
    if (!request_) return;
    cancel();
    emit finished(result);
}

void TranslationClient::timedOut() {
    end({TranslationResult::Outcome::NoConnection, QString()});
}

void TranslationClient::announced(qint64 length) {
    if (length > kMaxAnswerBytes) end({TranslationResult::Outcome::TooLong, QString()});
}

void TranslationClient::received(const QByteArray& bytes) {
    if (bytes.size() > kMaxAnswerBytes - answer_.size()) {
        end({TranslationResult::Outcome::TooLong, QString()});
        return;
    }
    answer_ += bytes;
}

void TranslationClient::ended(bool ok, int status) {
    const QByteArray body = std::exchange(answer_, QByteArray());
    timer_.stop();
    request_.reset();
    TranslationResult result;
    if (!ok || status != 200) {
        result.outcome = TranslationResult::Outcome::NoConnection;
    } else {
        const TranslationAnswer answer = ParseTranslationAnswer(body);
        result.outcome =
            answer.ok ? TranslationResult::Outcome::Translated : TranslationResult::Outcome::BadAnswer;
        result.text = answer.text;
    }
    emit finished(result);
}

ConnectionCheck::ConnectionCheck(QObject* parent, const NetworkAccess* network)
    : QObject(parent), network_(network) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { done(false); });
}

ConnectionCheck::~ConnectionCheck() = default;

void ConnectionCheck::start(const QString& hostAndPort) {
    timer_.stop();
    attempt_.reset();
    error_.clear();
    QString host = hostAndPort.trimmed();
    quint16 port = 80;
    const qsizetype colon = host.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const uint p = host.mid(colon + 1).toUInt(&ok);
        if (ok && p > 0 && p < 65536) port = quint16(p);
        host.truncate(colon);
    }
    if (!networkOrLibrary(network_, &error_)) {
        emit finished(false);
        return;
    }
    attempt_.reset(network_->connectTo(host, port, this));
    timer_.start(timeoutMs_);
}

void ConnectionCheck::done(bool reachable) {
    if (!attempt_) return;
    timer_.stop();
    attempt_.reset();
    emit finished(reachable);
}

}  // namespace qv::translation
