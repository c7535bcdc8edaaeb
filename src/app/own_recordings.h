#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace qv {

// What the background pass made for one of the learner's own entries, as an open lesson takes it:
// where the entry stands (its book, group and text as the lesson shows them) and what was written.
struct OwnRecording {
    QString book, lesson, text;
    QByteArray foreign, chinese;  // empty: not made this time
    QString phonetic;             // a word's phonetic filled this time; empty: none
    // A word's accent row made this time: the American transcription of its recording and its
    // British recording (either may be empty).
    bool accent = false;
    QString american;
    QByteArray britishClip;
};

// Where the passes tell what they wrote, on the window's thread, batch by batch; lessons open at
// the time take the recordings of their own rows without loading again.
class OwnRecordings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void made(const QList<qv::OwnRecording>& recordings);
};

}  // namespace qv
