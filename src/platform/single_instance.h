#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace qv {

// One running program per learner's folder. The first start claims a local socket named after
// that folder in the user's private runtime folder and listens on it; a later start finds it, asks
// the running program to come to the front and ends once it answered, so the same library is never
// opened twice. A socket that does not answer as a running copy does (a dead program's, another
// program's) is taken over; the socket file goes when the program ends.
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
    Probe askRunningProgram();
    // The line a running copy answers with, which nothing else listening there would send.
    QByteArray answer() const;
    void onNewConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace qv
