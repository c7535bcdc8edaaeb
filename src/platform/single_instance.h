#pragma once

#include <sys/types.h>

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace qv {

// One running program per learner's folder. The first start claims a Unix-domain socket named
// after that folder in the user's private runtime folder and listens on it; a later start finds
// it, asks the running program to come to the front and ends once it answered, so the same library
// is never opened twice. A socket that does not answer as a running copy does (a dead program's,
// another program's) is taken over; the socket file goes when the program ends.
//
// The socket is a plain stream socket with a one-line request ("raise" or "ping") and a one-line
// answer, so copies built before and after this class moved off Qt's local sockets find each
// other. It runs on the thread it lives on, through that thread's event loop.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `userFolder`: the folder of the learner's files; programs on other folders run side by side.
    explicit SingleInstance(const QString& userFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only program on the folder (it now listens); false when another one
    // runs (it has been asked to come to the front). A socket left by a program that died is
    // taken over.
    bool claim();

    // The socket's full path; empty when the user has no private runtime folder (then every
    // start runs).
    const QString& serverName() const { return name_; }

    // Earlier versions left a socket ("quorvel-<user id>-<hash>") in the temporary folder at every
    // exit. Removes the sockets of the program's naming in `folder` that are this user's and that
    // no running copy answers; nothing of another user or of another name. Returns how many went.
    static int removeStaleSockets(const QString& folder);

signals:
    // A later start asked this program to come to the front.
    void activationRequested();

private:
    enum class Probe { Nobody, Stranger, RunningCopy };
    class Connection;
    Probe askRunningProgram();
    // The line a running copy answers with, which nothing else listening there would send.
    QByteArray answer() const;
    // Binds and listens at name_; false when something is there already or it cannot be made.
    bool listen();
    void acceptConnections();
    void handleRequest(const QByteArray& line, int fd);
    void closeServer();

    QString name_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    // The socket file made here, so that the end removes only that one and not a later one.
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace qv
