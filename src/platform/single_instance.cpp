#include "single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace qv {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
// Asks for the answer line alone, without bringing the program to the front; an earlier version
// ignores it.
const QByteArray kPing = QByteArrayLiteral("ping\n");
constexpr int kConnectMs = 1000;
// A left socket is asked briefly: dead ones refuse at once, a running copy answers within this.
constexpr int kStaleReplyMs = 300;
// Requests and answers are one short line; more than this without a line end is neither.
constexpr int kMaxLine = 512;

QByteArray answerFor(const QString& socketPath) {
    return "quorvel " + QFile::encodeName(socketPath) + '\n';
}

bool addressOf(const QString& path, sockaddr_un& addr) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || size_t(native.size()) >= sizeof(addr.sun_path)) return false;
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Connects to the socket at `path`, waiting at most `ms` for a listener whose queue is full;
// -1 when nothing listens there.
int connectTo(const QString& path, int ms) {
    sockaddr_un addr{};
    if (!addressOf(path, addr)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval limit{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends `request` and reads the first line of the answer (with its line end); empty when none
// came within the time.
QByteArray request(int fd, const QByteArray& line, int ms) {
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size()) return {};
    const QDeadlineTimer deadline(ms);
    QByteArray got;
    while (!got.contains('\n') && got.size() < kMaxLine) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[kMaxLine];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buffer, qsizetype(n));
    }
    const qsizetype end = got.indexOf('\n');
    return end < 0 ? QByteArray() : got.left(end + 1);
}

// Whether something at the socket answers as a running copy does.
bool answersAsRunningCopy(const QString& path) {
    const Descriptor socket(connectTo(path, kStaleReplyMs));
    return socket.get() >= 0 && request(socket.get(), kPing, kStaleReplyMs) == answerFor(path);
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

bool peerIsThisUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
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
    closeServer();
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
    const Descriptor socket(connectTo(name_, kConnectMs));
    if (socket.get() < 0) return Probe::Nobody;
    // Only a running copy of this user's answers the request with its own line; anything else
    // listening there is not one.
    if (!peerIsThisUser(socket.get())) return Probe::Stranger;
    return request(socket.get(), kRaise, kConnectMs) == answer() ? Probe::RunningCopy : Probe::Stranger;
}

bool SingleInstance::listen() {
    sockaddr_un addr{};
    if (!addressOf(name_, addr)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // bind() refuses a name that is taken, so of two starts at the same moment only one listens.
    const QByteArray native = QFile::encodeName(name_);
    struct stat st {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(native.constData(), S_IRWXU) != 0 || ::lstat(native.constData(), &st) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::closeServer() {
    if (fd_ < 0) return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(fd_);
    fd_ = -1;
    // Only the socket file this program made: one a later start put there after taking the name
    // over stays.
    const QByteArray native = QFile::encodeName(name_);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(native.constData());
}

bool SingleInstance::claim() {
    if (fd_ >= 0 || name_.isEmpty()) return true;
    const Probe first = askRunningProgram();
    if (first == Probe::RunningCopy) return false;
    if (!listen()) {
        // Either a program started just now, or the socket is a dead program's or a stranger's.
        // A stranger that did not answer a moment ago is not asked again.
        if (first == Probe::Nobody && askRunningProgram() == Probe::RunningCopy) return false;
        ::unlink(QFile::encodeName(name_).constData());
        if (!listen()) {
            // Without the socket the program still runs; only the second-start check is lost.
            qWarning("Cannot listen on %s: %s", qPrintable(name_), strerror(errno));
            return true;
        }
    }
    return true;
}

// One accepted connection: it reads the request line, answers it and closes.
class SingleInstance::Connection : public QObject {
public:
    Connection(int fd, SingleInstance* owner) : QObject(owner), fd_(fd), owner_(owner) {
        auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            if (!read()) {
                notifier->setEnabled(false);
                deleteLater();
            }
        });
    }
    ~Connection() override { ::close(fd_); }

private:
    // False once the connection is done with.
    bool read() {
        char buffer[kMaxLine];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0) return false;
        line_.append(buffer, qsizetype(n));
        const qsizetype end = line_.indexOf('\n');
        if (end < 0) return line_.size() < kMaxLine;
        owner_->handleRequest(line_.left(end + 1), fd_);
        return false;
    }

    int fd_;
    SingleInstance* owner_;
    QByteArray line_;
};

void SingleInstance::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        new Connection(fd, this);
    }
}

void SingleInstance::handleRequest(const QByteArray& line, int fd) {
    if (line != kRaise && line != kPing) return;
    // The answer is one short line into an empty socket: it goes at once or not at all.
    const QByteArray reply = answer();
    ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (line == kRaise) emit activationRequested();
}

}  // namespace qv
