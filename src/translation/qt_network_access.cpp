// The translation client's network side on Qt Network (see network_access.h).
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include "translation/network_access.h"

namespace qv::translation {

namespace {

class QtHttpGet final : public QObject, public HttpGet {
public:
    QtHttpGet(QNetworkAccessManager& manager, const QByteArray& url, qint64 readAhead,
              HttpGetListener* listener)
        : listener_(listener) {
        // QUrl writes percent-encoded letters and digits back as themselves ("%61" as "a"); the
        // two spellings mean the same to every server, and every other byte goes out as built.
        QNetworkRequest request(QUrl::fromEncoded(url));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        reply_ = manager.get(request);
        // The network thread buffers no more than this ahead of the listener, so a server that
        // sends without end cannot fill the memory before the listener stops the request.
        reply_->setReadBufferSize(readAhead);
        // Each handler calls the listener last: it may destroy this request.
        connect(reply_, &QNetworkReply::readyRead, this, [this] { listener_->received(reply_->readAll()); });
        connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid()) listener_->announced(length.toLongLong());
        });
        connect(reply_, &QNetworkReply::finished, this, [this] {
            const QPointer<QtHttpGet> alive(this);
            if (const QByteArray rest = reply_->readAll(); !rest.isEmpty()) listener_->received(rest);
            if (!alive) return;
            const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            listener_->ended(reply_->error() == QNetworkReply::NoError, status);
        });
    }
    ~QtHttpGet() override {
        reply_->disconnect(this);
        // abort() closes the connection; the network layer would otherwise keep reading into a
        // reply nobody reads.
        reply_->abort();
        reply_->deleteLater();
    }

private:
    HttpGetListener* listener_;
    QNetworkReply* reply_;
};

class QtHttpSession final : public HttpSession {
public:
    HttpGet* get(const QByteArray& url, qint64 readAheadBytes, HttpGetListener* listener) override {
        return new QtHttpGet(manager_, url, readAheadBytes, listener);
    }

private:
    QNetworkAccessManager manager_;
};

class QtConnectAttempt final : public QObject, public ConnectAttempt {
public:
    QtConnectAttempt(const QString& host, quint16 port, ConnectListener* listener)
        : listener_(listener), socket_(new QTcpSocket) {
        connect(socket_, &QTcpSocket::connected, this, [this] { listener_->connected(true); });
        connect(socket_, &QTcpSocket::errorOccurred, this, [this] { listener_->connected(false); });
        // A refusal can come within connectToHost(); the listener hears of it from the event loop.
        QMetaObject::invokeMethod(
            this, [this, host, port] { socket_->connectToHost(host, port); }, Qt::QueuedConnection);
    }
    ~QtConnectAttempt() override {
        // This may go from within one of the socket's own signals: it goes later.
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }

private:
    ConnectListener* listener_;
    QTcpSocket* socket_;
};

HttpSession* newSession() {
    return new QtHttpSession;
}

ConnectAttempt* connectTo(const QString& host, quint16 port, ConnectListener* listener) {
    return new QtConnectAttempt(host, port, listener);
}

const NetworkAccess kNetwork{newSession, connectTo};

}  // namespace

const NetworkAccess& LinkedNetworkAccess() {
    return kNetwork;
}

}  // namespace qv::translation
