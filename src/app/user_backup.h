#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qv {

class BackgroundJob;
class JobControl;
class ProgramFolder;
class IniFile;
class Dialogs;
class LearningLog;
class LibraryGuard;

namespace data {
class CipherKeys;
}

// What a file holds, checked before it may become the learner's library.
enum class LibraryCheck { Ok, Empty, NotLibrary, MissingTables, Damaged };

// Backup and restore of the learner's library "Data\u_Data.dat" as a whole. Every copy goes to a
// temporary file in the target's folder, is flushed to disk and only then renamed over the target,
// so a failure at any point leaves the target as it was. The caller releases the library's
// connections first; nothing here opens the library itself. With a learning record, every backup
// carries it inside the copy and a restore of a backup that carries one brings it back; a backup
// without one restores the library alone and leaves the record as it was.
// The dialogs run on the window's thread; the copies and checks run on a worker that reports its
// progress and can be stopped until the library is replaced.
class UserBackup : public QObject {
    Q_OBJECT
public:
    UserBackup(const ProgramFolder& folder, IniFile& settings, Dialogs& dialogs, const data::CipherKeys& keys,
               LearningLog* record = nullptr, QObject* parent = nullptr);
    ~UserBackup() override;

    QString libraryPath() const;
    // `BackupPath`, or the program's "Backup" folder when the key is empty.
    QString backupFolder() const;
    static QString proposedFileName(const QDate& day);
    // The copy kept before a restore replaces the library.
    static QString automaticBackupName(const QDateTime& now);
    // path itself when free, else the first free "name (n).ext" beside it.
    static QString freeName(const QString& path);

    // The library is opened before it is copied or replaced: a hot journal left by a crash is
    // rolled back, and the write-ahead log of an interrupted import is copied in and the file
    // returned to the rollback journal, so the file alone holds the whole library. False when a
    // log stays beside the file (another connection holds it open).
    static bool settleJournal(const QString& path, const QByteArray& password);

    // Opens the file with the program's password and checks its integrity and user tables.
    LibraryCheck checkLibrary(const QString& path) const;
    static LibraryCheck checkLibrary(const QString& path, const QByteArray& password);

    // How far the copies of one job got, reported to its control; a stop asked for there ends a
    // copy at its next block.
    struct CopyMeter {
        const JobControl* control = nullptr;
        qint64 done = 0;
        qint64 total = 0;
        int shown = -1;  // the last per-mille reported
        bool stopRequested() const;
        void add(qint64 bytes);
    };

    // The two copies; false with a reason in error when the target was left as it was.
    bool copyToTemporary(const QString& source, const QString& targetFolder, QString* tempPath,
                         QString* error, CopyMeter* meter = nullptr) const;
    static bool replaceWith(const QString& tempPath, const QString& target, QString* error);
    // The library copied to a backup file with the learning record inside.
    bool backUpTo(const QString& library, const QString& target, QString* error,
                  CopyMeter* meter = nullptr) const;

    // Removes the temporary copies (".qvcopy-" and six letters) a killed backup or restore left in
    // the data and backup folders; returns how many. Run at start-up, before anything copies.
    int removeLeftCopies() const;

    // The two buttons: their dialogs on the caller's thread, then the copy on a worker; the last
    // message shows once the worker is done. Nothing starts while a copy runs.
    void Backups(const QDate& today, QWidget* parent = nullptr);
    void Restore(const QDateTime& now, QWidget* parent = nullptr);
    // From the first dialog to the last message.
    bool isBusy() const { return busy_; }
    // Asks the running copy to end; a restore stopped before the library is replaced leaves it
    // as it was and removes its copies.
    void stop();

    // Called on the window's thread once a restore's file is chosen, before any copy starts:
    // whatever else works on the library file stops and lets it go there.
    std::function<void()> beforeRestore;
    // The guard's workers are held from the start of a copy until it has ended.
    void setGuard(LibraryGuard* guard) { guard_ = guard; }
    // Called on the worker after every block written to a temporary copy; returning false fails
    // the copy there, as a full disk would.
    std::function<bool(qint64 bytesWritten)> blockWritten;

signals:
    // A copy started on the worker: the text to show beside its progress.
    void started(const QString& text);
    void progress(int done, int total);
    // The copy ended; its message shows next.
    void ended();

private:
    void tell(const QString& text, QWidget* parent);
    QString dialogStart(const QString& folder, const QString& fileName) const;
    // Runs `body` on the worker; its returned text is told when it is done.
    void runJob(const QString& text, std::function<QString(const JobControl&)> body, QWidget* parent);
    QString backupBody(const QString& library, const QString& target, const QByteArray& password,
                       const JobControl& control) const;
    QString restoreBody(const QString& chosen, const QString& folder, const QDateTime& now,
                        const QByteArray& password, const JobControl& control) const;

    const ProgramFolder& folder_;
    IniFile& settings_;
    Dialogs& dialogs_;
    const data::CipherKeys& keys_;
    LearningLog* record_;
    LibraryGuard* guard_ = nullptr;
    std::shared_ptr<void> hold_;  // while a copy runs, the guard's workers are held
    BackgroundJob* job_;
    bool busy_ = false;
    QString outcome_;  // the worker's last message; read once it has finished
};

}  // namespace qv
