#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace qv {

// One running program per learner's folder. The first start claims a local socket named after
// that folder and listens on it; a later start finds it, asks the running program to come to the
// front and ends, so the same library is never opened twice.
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

    const QString& serverName() const { return name_; }

signals:
    // A later start asked this program to come to the front.
    void activationRequested();

private:
    bool askRunningProgram();
    void onNewConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace qv
