// One running program per learner's folder: a later start finds the running one and asks it to
// come to the front; a socket left behind by a program that died does not lock the learner out.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "platform/single_instance.h"

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartBringsTheFirstForward() {
        QTemporaryDir folder;
        qv::SingleInstance first(folder.path());
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &qv::SingleInstance::activationRequested);

        qv::SingleInstance second(folder.path());
        QVERIFY(!second.claim());
        QVERIFY(raised.wait(5000));
        QCOMPARE(raised.count(), 1);

        // The same folder written another way is the same library.
        qv::SingleInstance third(folder.path() + QStringLiteral("/./"));
        QCOMPARE(third.serverName(), first.serverName());
        QVERIFY(!third.claim());
        QVERIFY(raised.wait(5000));
        QCOMPARE(raised.count(), 2);
    }

    void programsOnOtherFoldersRunSideBySide() {
        QTemporaryDir a, b;
        qv::SingleInstance first(a.path());
        qv::SingleInstance other(b.path());
        QVERIFY(first.serverName() != other.serverName());
        QVERIFY(first.claim());
        QVERIFY(other.claim());
    }

    void theFolderIsFreeWhenTheProgramEnds() {
        QTemporaryDir folder;
        {
            qv::SingleInstance first(folder.path());
            QVERIFY(first.claim());
        }
        qv::SingleInstance next(folder.path());
        QVERIFY(next.claim());
    }

    void aSocketLeftByADeadProgramIsTakenOver() {
        QTemporaryDir folder;
        qv::SingleInstance start(folder.path());
        // What a crashed program leaves: the socket file, with nobody listening on it.
        const QString path = QDir::tempPath() + '/' + start.serverName();
        QLocalServer::removeServer(start.serverName());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(size_t(native.size()) < sizeof(addr.sun_path));
        memcpy(addr.sun_path, native.constData(), native.size());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(path));

        QVERIFY(start.claim());
        QSignalSpy raised(&start, &qv::SingleInstance::activationRequested);
        qv::SingleInstance second(folder.path());
        QVERIFY(!second.claim());
        QVERIFY(raised.wait(5000));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
