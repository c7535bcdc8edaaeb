#include "single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace qv {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
constexpr int kConnectMs = 1000;

}  // namespace

SingleInstance::SingleInstance(const QString& userFolder, QObject* parent) : QObject(parent) {
    // Socket paths are short on this platform, so the folder goes in as a hash; the user id keeps
    // two learners on one machine apart even where they share a folder name.
    const QByteArray folder = QDir::cleanPath(QDir(userFolder).absolutePath()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
    name_ = QStringLiteral("quorvel-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::askRunningProgram() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectMs)) return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::claim() {
    if (server_) return true;
    if (askRunningProgram()) return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // Either a program started just now, or one that died left its socket behind.
        if (askRunningProgram()) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            // Without the socket the program still runs; only the second-start check is lost.
            qWarning("Cannot listen on %s: %s", qPrintable(name_), qPrintable(server->errorString()));
            delete server;
            return true;
        }
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine() == kRaise) emit activationRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle();
    }
}

}  // namespace qv
