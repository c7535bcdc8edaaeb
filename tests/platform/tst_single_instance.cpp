// One running program per learner's folder: a later start finds the running one and asks it to
// come to the front; a socket left behind by a program that died, or one something else listens
// on, does not lock the learner out.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstring>
#include <list>
#include <optional>
#include <utility>

#include "platform/single_instance.h"

namespace {

// The running program, on a thread of its own as another process would be, so it answers while
// the test's thread waits for the answer.
class RunningCopy {
public:
    explicit RunningCopy(const QString& folder) : instance_(new qv::SingleInstance(folder)) {
        instance_->moveToThread(&thread_);
        QObject::connect(instance_, &qv::SingleInstance::activationRequested, &here_, [this] { ++raised_; });
        thread_.start();
    }
    ~RunningCopy() {
        QMetaObject::invokeMethod(
            instance_, [this] { delete instance_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    bool claim() {
        bool ok = false;
        QMetaObject::invokeMethod(
            instance_, [&] { ok = instance_->claim(); }, Qt::BlockingQueuedConnection);
        return ok;
    }
    QString serverName() const { return instance_->serverName(); }
    int raised() const { return raised_; }

private:
    QThread thread_;
    QObject here_;
    qv::SingleInstance* instance_;
    int raised_ = 0;
};

// What a crashed program leaves: the socket file, with nobody listening on it.
bool plantDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (size_t(native.size()) >= sizeof(addr.sun_path)) return false;
    memcpy(addr.sun_path, native.constData(), native.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bound;
}

// The user's runtime folder while it lives.
class RuntimeFolder {
public:
    explicit RuntimeFolder(const QString& path)
        : had_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), old_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~RuntimeFolder() {
        if (had_)
            qputenv("XDG_RUNTIME_DIR", old_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool had_;
    QByteArray old_;
};

// A listener on Qt's local sockets, on a thread of its own: with no answer it accepts every
// connection and never answers; with one it is a running copy of an earlier build, which answered
// each request line with it.
class Stranger {
public:
    explicit Stranger(QByteArray answer = QByteArray()) : answer_(std::move(answer)) {}
    bool listen(const QString& path) {
        server_->moveToThread(&thread_);
        thread_.start();
        bool ok = false;
        QMetaObject::invokeMethod(
            server_,
            [&] {
                server_->setSocketOptions(QLocalServer::UserAccessOption);
                ok = server_->listen(path);
                QObject::connect(server_, &QLocalServer::newConnection, server_, [this] { accept(); });
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    ~Stranger() {
        QMetaObject::invokeMethod(
            server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    // The request lines it got, in order.
    QList<QByteArray> requests() const {
        QMutexLocker locker(&lock_);
        return requests_;
    }

private:
    void accept() {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) return;
                const QByteArray line = socket->readLine();
                {
                    QMutexLocker locker(&lock_);
                    requests_ << line;
                }
                if (answer_.isEmpty()) return;
                socket->write(answer_);
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    }

    QThread thread_;
    QLocalServer* server_ = new QLocalServer;
    const QByteArray answer_;
    mutable QMutex lock_;
    QList<QByteArray> requests_;
};

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartBringsTheFirstForward() {
        QTemporaryDir folder;
        RunningCopy first(folder.path());
        QVERIFY(first.claim());

        qv::SingleInstance second(folder.path());
        QVERIFY(!second.claim());
        QTRY_COMPARE(first.raised(), 1);

        // The same folder written another way is the same library.
        qv::SingleInstance third(folder.path() + QStringLiteral("/./"));
        QCOMPARE(third.serverName(), first.serverName());
        QVERIFY(!third.claim());
        QTRY_COMPARE(first.raised(), 2);
    }

    // The socket lives in the user's runtime folder, which only the user can enter, and goes
    // when the program ends.
    void theSocketIsPrivateAndRemovedAtTheEnd() {
        QTemporaryDir folder;
        QString path;
        {
            qv::SingleInstance first(folder.path());
            QVERIFY(first.claim());
            path = first.serverName();
            QVERIFY(QFileInfo(path).exists());
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &st), 0);
            QCOMPARE(st.st_uid, ::getuid());
            QCOMPARE(int(st.st_mode & 077), 0);
            QVERIFY(!path.startsWith(QDir::tempPath() + "/quorvel"));
        }
        QVERIFY(!QFileInfo::exists(path));
        qv::SingleInstance next(folder.path());
        QVERIFY(next.claim());
    }

    void programsOnOtherFoldersRunSideBySide() {
        QTemporaryDir a, b;
        qv::SingleInstance first(a.path());
        qv::SingleInstance other(b.path());
        QVERIFY(first.serverName() != other.serverName());
        QVERIFY(first.claim());
        QVERIFY(other.claim());
    }

    void aSocketLeftByADeadProgramIsTakenOver() {
        QTemporaryDir folder;
        qv::SingleInstance start(folder.path());
        const QString path = start.serverName();
        QLocalServer::removeServer(path);
        QVERIFY(plantDeadSocket(path));
        QVERIFY(QFile::exists(path));

        RunningCopy first(folder.path());
        QVERIFY(first.claim());
        qv::SingleInstance second(folder.path());
        QVERIFY(!second.claim());
        QTRY_COMPARE(first.raised(), 1);
    }

    // Something that accepts every connection at the name but is not a running copy (it never
    // answers) does not keep the program from starting.
    void aSocketThatDoesNotAnswerIsNotARunningCopy() {
        QTemporaryDir folder;
        RunningCopy copy(folder.path());
        Stranger stranger;
        QVERIFY(stranger.listen(copy.serverName()));
        QVERIFY(copy.claim());
        // The program now listens there itself and answers the next start.
        qv::SingleInstance second(folder.path());
        QVERIFY(!second.claim());
        QTRY_COMPARE(copy.raised(), 1);
    }

    // Builds before and after this one meet at the same socket with the same lines: a start finds
    // an earlier build running (on Qt's local sockets) and asks it to come forward, and an earlier
    // build's start finds this one.
    void buildsBeforeAndAfterFindEachOther() {
        QTemporaryDir folder;
        const QString name = qv::SingleInstance(folder.path()).serverName();
        {
            Stranger earlier("quorvel " + QFile::encodeName(name) + "\n");
            QVERIFY(earlier.listen(name));
            qv::SingleInstance later(folder.path());
            QVERIFY(!later.claim());
            QCOMPARE(earlier.requests(), QList<QByteArray>{"raise\n"});
        }
        RunningCopy running(folder.path());
        QVERIFY(running.claim());
        QLocalSocket earlierStart;
        earlierStart.connectToServer(name);
        QVERIFY(earlierStart.waitForConnected(1000));
        earlierStart.write("raise\n");
        QVERIFY(earlierStart.waitForBytesWritten(1000));
        while (!earlierStart.canReadLine() && earlierStart.waitForReadyRead(1000)) {
        }
        QCOMPARE(earlierStart.readLine(), "quorvel " + QFile::encodeName(name) + "\n");
        QTRY_COMPARE(running.raised(), 1);
    }

    // A line that is not one of the program's requests, or no line at all, is closed without an
    // answer and brings nothing forward; a request that comes in pieces is one request.
    void onlyTheProgramsLinesAreAnswered() {
        QTemporaryDir folder;
        RunningCopy running(folder.path());
        QVERIFY(running.claim());
        const auto connected = [&](QLocalSocket& socket) {
            socket.connectToServer(running.serverName());
            return socket.waitForConnected(1000);
        };
        for (const QByteArray& line : {QByteArray("hello\n"), QByteArray("raise \n"), QByteArray(600, 'r')}) {
            QLocalSocket socket;
            QVERIFY(connected(socket));
            socket.write(line);
            socket.waitForBytesWritten(1000);
            QVERIFY2(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(1000),
                     line.left(10).constData());
            QCOMPARE(socket.readAll(), QByteArray());
        }
        QCOMPARE(running.raised(), 0);

        QLocalSocket pieces;
        QVERIFY(connected(pieces));
        pieces.write("rai");
        QVERIFY(pieces.waitForBytesWritten(1000));
        QTest::qWait(0);
        pieces.write("se\n");
        QVERIFY(pieces.waitForBytesWritten(1000));
        while (!pieces.canReadLine() && pieces.waitForReadyRead(1000)) {
        }
        QCOMPARE(pieces.readLine(), "quorvel " + QFile::encodeName(running.serverName()) + "\n");
        QTRY_COMPARE(running.raised(), 1);
    }

    // The sockets earlier versions left in the temporary folder go at start: only this user's, of
    // the program's naming, that no running copy answers. Asking a running copy does not bring it
    // to the front.
    void staleSocketsOfThisUserGo() {
        QTemporaryDir tmp;
        QVERIFY(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QTemporaryDir library;
        std::optional<RuntimeFolder> runtime(std::in_place, tmp.path());
        RunningCopy copy(library.path());
        runtime.reset();
        QVERIFY(copy.claim());
        QCOMPARE(QFileInfo(copy.serverName()).path(), tmp.path());

        const QString me = QString::number(::getuid());
        const QString hash = QStringLiteral("0123456789abcdef");
        struct Planted {
            QString name;
            enum { Dead, Silent, File } kind;
            bool otherOwner;
            bool stays;
        };
        const QList<Planted> planted = {
            {"quorvel-" + me + "-" + hash, Planted::Dead, false, false},
            {"quorvel-" + hash.left(15) + "0", Planted::Dead, false, false},
            {"quorvel-" + me + "-fedcba9876543210", Planted::Silent, false, false},
            {"quorvel-" + me + "-00000000000000aa", Planted::Dead, true, true},
            {"quorvel-" + QString::number(::getuid() + 1) + "-" + hash, Planted::Dead, false, true},
            {"quorvel-" + me + "-" + hash + "-x", Planted::Dead, false, true},
            {"quorvel-" + me + "-00000000000000bb", Planted::File, false, true},
            {"other-" + me + "-" + hash, Planted::Dead, false, true},
        };
        std::list<Stranger> strangers;
        for (const Planted& p : planted) {
            const QString path = QDir(tmp.path()).filePath(p.name);
            if (p.kind == Planted::Dead)
                QVERIFY(plantDeadSocket(path));
            else if (p.kind == Planted::Silent)
                QVERIFY(strangers.emplace_back().listen(path));
            else
                QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            if (p.otherOwner) {
                // Another user's file: only root can plant one.
                if (::getuid() != 0) QSKIP("planting another user's socket needs root");
                QCOMPARE(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
            }
        }
        QCOMPARE(qv::SingleInstance::removeStaleSockets(tmp.path()), 3);
        for (const Planted& p : planted)
            QVERIFY2(QFileInfo::exists(QDir(tmp.path()).filePath(p.name)) == p.stays, qPrintable(p.name));
        QVERIFY(QFileInfo::exists(copy.serverName()));
        QCoreApplication::processEvents();
        QCOMPARE(copy.raised(), 0);
        // The running copy still answers the next start.
        runtime.emplace(tmp.path());
        qv::SingleInstance second(library.path());
        runtime.reset();
        QVERIFY(!second.claim());
        QTRY_COMPARE(copy.raised(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
