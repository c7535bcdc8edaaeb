#include "single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qv {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
// Asks for the answer line alone, without bringing the program to the front; an earlier version
// ignores it.
const QByteArray kPing = QByteArrayLiteral("ping\n");
constexpr int kConnectMs = 1000;
// A left socket is asked briefly: dead ones refuse at once, a running copy answers within this.
constexpr int kStaleReplyMs = 300;

QByteArray answerFor(const QString& socketPath) {
    return "quorvel " + QFile::encodeName(socketPath) + '\n';
}

// Whether something at the socket answers as a running copy does.
bool answersAsRunningCopy(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kStaleReplyMs)) return false;
    socket.write(kPing);
    socket.waitForBytesWritten(kStaleReplyMs);
    const QDeadlineTimer deadline(kStaleReplyMs);
    while (!socket.canReadLine() && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
    const bool ours = socket.canReadLine() && socket.readLine() == answerFor(path);
    socket.abort();
    return ours;
}

// A folder only this user can enter: a socket in it cannot be put there, replaced or reached by
// another local user.
bool isPrivateFolder(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The user's runtime folder (XDG_RUNTIME_DIR, else the one Qt makes in the temporary folder);
// empty when neither is private.
QString socketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) return runtime;
    const QString made = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return isPrivateFolder(made) ? made : QString();
}

bool peerIsThisUser(qintptr fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
           cred.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& userFolder, QObject* parent) : QObject(parent) {
    // Socket paths are short on this platform, so the folder goes in as a hash.
    const QByteArray folder = QDir::cleanPath(QDir(userFolder).absolutePath()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
    const QString dir = socketFolder();
    if (dir.isEmpty())
        qWarning("No private runtime folder: a second start on %s is not noticed", folder.constData());
    else
        name_ = QDir(dir).filePath(QStringLiteral("quorvel-%1").arg(QString::fromLatin1(hash)));
}

SingleInstance::~SingleInstance() {
    // Closing the server removes its socket file, so none is left behind at the end.
    if (server_) server_->close();
}

QByteArray SingleInstance::answer() const {
    return answerFor(name_);
}

int SingleInstance::removeStaleSockets(const QString& folder) {
    // Earlier versions put the user id in the name; this one does not.
    static const QRegularExpression ours(QStringLiteral("^quorvel-(?:(\\d+)-)?[0-9a-f]{16}$"));
    const uid_t me = ::getuid();
    int removed = 0;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("quorvel-*")}, QDir::System | QDir::Hidden)) {
        const QRegularExpressionMatch m = ours.match(name);
        if (!m.hasMatch() || (m.hasCaptured(1) && m.captured(1) != QString::number(me))) continue;
        const QString path = QDir(folder).filePath(name);
        const QByteArray native = QFile::encodeName(path);
        // The entry itself, not what a link would lead to: only this user's own sockets go.
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != me) continue;
        if (answersAsRunningCopy(path)) continue;
        if (::unlink(native.constData()) == 0) ++removed;
    }
    return removed;
}

SingleInstance::Probe SingleInstance::askRunningProgram() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectMs)) return Probe::Nobody;
    // Only a running copy of this user's answers the request with its own line; anything else
    // listening there is not one.
    if (!peerIsThisUser(socket.socketDescriptor())) return Probe::Stranger;
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectMs);
    const QDeadlineTimer deadline(kConnectMs);
    while (!socket.canReadLine() && !deadline.hasExpired())
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
    const bool ours = socket.canReadLine() && socket.readLine() == answer();
    socket.disconnectFromServer();
    return ours ? Probe::RunningCopy : Probe::Stranger;
}

bool SingleInstance::claim() {
    if (server_ || name_.isEmpty()) return true;
    if (askRunningProgram() == Probe::RunningCopy) return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // Either a program started just now, or the socket is a dead program's or a stranger's.
        if (askRunningProgram() == Probe::RunningCopy) {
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
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        auto handle = [this, socket] {
            if (!socket->canReadLine()) return;
            const QByteArray request = socket->readLine();
            if (request == kRaise || request == kPing) {
                socket->write(answer());
                socket->flush();
                if (request == kRaise) emit activationRequested();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle();
    }
}

}  // namespace qv
