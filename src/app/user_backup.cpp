#include "user_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/sqlite_statement.h"
#include "data/write_ahead.h"
#include "learning_log.h"
#include "library_guard.h"
#include "platform/background_job.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "system_settings.h"

namespace qv {

namespace {

const QString kUnchanged = QStringLiteral("当前的用户单词、句子资料没有改变。");
// The temporary copies' names: QTemporaryFile puts six letters and digits in place of the Xs.
const QString kCopyPattern = QStringLiteral(".qvcopy-XXXXXX");

QString checkText(LibraryCheck check) {
    switch (check) {
        case LibraryCheck::Empty:
            return QStringLiteral("所选文件是空文件");
        case LibraryCheck::NotLibrary:
            return QStringLiteral("所选文件不是Quorvel的用户资料备份文件");
        case LibraryCheck::MissingTables:
            return QStringLiteral("所选文件中没有用户单词与句子资料");
        case LibraryCheck::Damaged:
            return QStringLiteral("所选文件已经损坏");
        case LibraryCheck::Ok:
            break;
    }
    return QString();
}

// A rename is durable only once the folder that holds the entry is on disk too.
bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

UserBackup::UserBackup(const ProgramFolder& folder, IniFile& settings, Dialogs& dialogs,
                       const data::CipherKeys& keys, LearningLog* record, QObject* parent)
    : QObject(parent),
      folder_(folder),
      settings_(settings),
      dialogs_(dialogs),
      keys_(keys),
      record_(record),
      job_(new BackgroundJob(this)) {
    connect(job_, &BackgroundJob::progress, this, &UserBackup::progress);
}

// The job's thread uses this object's members; it ends before they go.
// It is stopped without a message: the window that would show it is going too.
UserBackup::~UserBackup() {
    job_->disconnect(this);
    job_->waitForDone();
}

bool UserBackup::CopyMeter::stopRequested() const {
    return control && control->stopRequested();
}

void UserBackup::CopyMeter::add(qint64 bytes) {
    done += bytes;
    if (!control || total <= 0) return;
    // Per mille: a large library reports a thousand steps, not one per block.
    const int now = int(qMin<qint64>(1000, done * 1000 / total));
    if (now == shown) return;
    shown = now;
    control->progress(now, 1000);
}

QString UserBackup::libraryPath() const {
    return folder_.path(QStringLiteral("Data\\u_Data.dat"));
}

QString UserBackup::backupFolder() const {
    const QString stored = SystemSettings(settings_).backupPath();
    if (stored.trimmed().isEmpty()) return folder_.path(QStringLiteral("Backup"));
    return QDir::cleanPath(stored);
}

QString UserBackup::proposedFileName(const QDate& day) {
    return QStringLiteral("Quorvel资料备份(") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(").dat");
}

QString UserBackup::automaticBackupName(const QDateTime& now) {
    return QStringLiteral("恢复前自动备份(") + now.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(").dat");
}

QString UserBackup::freeName(const QString& path) {
    if (!QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QString stem = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    for (int n = 2;; ++n) {
        const QString candidate =
            info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

bool UserBackup::settleJournal(const QString& path, const QByteArray& password) {
    const QString log = path + QStringLiteral("-wal");
    // Opened even without a journal or log beside it: a file whose last connection closed in the
    // log mode holds everything but still says so in its (enciphered) header.
    if (!QFileInfo(path).isFile()) return !QFileInfo::exists(log);
    data::Database db(QStringLiteral("LibrarySettle"));
    db.setFileName(path);
    db.setPassword(password);
    try {
        db.open();  // reading the schema rolls a hot journal back
        QMutexLocker lock(&db.mutex());
        data::SqliteStatement q(db.handle(), QStringLiteral("select count(*) from sqlite_master"));
        q.step();
        // Opening left the log mode unless a menu loader had the file open at that moment.
        if (!data::LeaveWriteAhead(db.handle(), data::WriteAheadScope::kLeaveWaitMs))
            qWarning("The write-ahead log of %s stays: %s", qPrintable(path),
                     qPrintable(data::sqliteError(db.handle())));
    } catch (const data::DbError& e) {
        qWarning("Settling %s failed: %s", qPrintable(path), qPrintable(e.detail()));
    }
    db.close();
    return !QFileInfo::exists(log);
}

LibraryCheck UserBackup::checkLibrary(const QString& path) const {
    return checkLibrary(path, keys_.databasePassword());
}

LibraryCheck UserBackup::checkLibrary(const QString& path, const QByteArray& password) {
    const QFileInfo info(path);
    if (!info.isFile()) return LibraryCheck::NotLibrary;
    if (info.size() == 0) return LibraryCheck::Empty;
    data::Database db(QStringLiteral("LibraryCheck"));
    db.setFileName(info.absoluteFilePath());
    db.setPassword(password);
    try {
        db.open();
    } catch (const data::DbError& e) {
        // Our password opened the file's first page but the engine found broken pages behind it
        // ("malformed"): a damaged library rather than some other file.
        if (e.kind() != data::DbError::Kind::NotDatabase || e.detail().contains(QLatin1String("malformed")))
            return LibraryCheck::Damaged;
        return LibraryCheck::NotLibrary;
    }
    try {
        QMutexLocker lock(&db.mutex());
        {
            data::SqliteStatement check(db.handle(), QStringLiteral("PRAGMA integrity_check"));
            if (!check.step() || check.value(0).toString() != QLatin1String("ok"))
                return LibraryCheck::Damaged;
        }
        static const char* const kTables[] = {"TB_cUnit", "TB_cLesson", "TB_Word",
                                              "TB_jUnit", "TB_jLesson", "TB_Sentence"};
        for (const char* table : kTables) {
            data::SqliteStatement q(
                db.handle(), QStringLiteral("select count(*) from sqlite_master where type='table' and "
                                            "lower(name)=lower(?)"));
            q.bind(1, QString::fromLatin1(table));
            if (!q.step() || q.int64(0) == 0) return LibraryCheck::MissingTables;
        }
    } catch (const data::DbError&) {
        return LibraryCheck::Damaged;
    }
    return LibraryCheck::Ok;
}

bool UserBackup::copyToTemporary(const QString& source, const QString& targetFolder, QString* tempPath,
                                 QString* error, CopyMeter* meter) const {
    // Opened without waiting (a pipe would wait for a writer) and copied only when it is a
    // regular file, checked on the file opened, not on its name.
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("not a regular file");
        if (fd >= 0) ::close(fd);
        return false;
    }
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = in.errorString();
        return false;
    }
    QTemporaryFile out(QDir(targetFolder).filePath(kCopyPattern));
    if (!out.open()) {
        *error = out.errorString();
        return false;
    }
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            *error = in.errorString();
            return false;
        }
        if (n == 0) break;
        if (out.write(block.constData(), n) != n) {
            *error = out.errorString();
            return false;
        }
        written += n;
        if (blockWritten && !blockWritten(written)) {
            *error = QStringLiteral("copy failed after %1 bytes").arg(written);
            return false;
        }
        if (meter) {
            meter->add(n);
            if (meter->stopRequested()) {
                *error = QStringLiteral("copy stopped after %1 bytes").arg(written);
                return false;
            }
        }
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    out.setAutoRemove(false);
    *tempPath = out.fileName();
    out.close();
    return true;
}

bool UserBackup::replaceWith(const QString& tempPath, const QString& target, QString* error) {
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempPath);
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool UserBackup::backUpTo(const QString& library, const QString& target, QString* error,
                          CopyMeter* meter) const {
    QString temp;
    if (!copyToTemporary(library, QFileInfo(target).absolutePath(), &temp, error, meter)) return false;
    if (meter && meter->stopRequested()) {
        *error = QStringLiteral("stopped");
        QFile::remove(temp);
        return false;
    }
    if (record_ && !record_->saveInto(temp)) {
        *error = QStringLiteral("the learning record could not be copied");
        QFile::remove(temp);
        return false;
    }
    return replaceWith(temp, target, error);
}

int UserBackup::removeLeftCopies() const {
    static const QRegularExpression ours(QStringLiteral("^\\.qvcopy-[A-Za-z0-9]{6}$"));
    int removed = 0;
    for (const QString& folder : {QFileInfo(libraryPath()).absolutePath(), backupFolder()}) {
        const QDir dir(folder);
        for (const QFileInfo& e :
             dir.entryInfoList({QStringLiteral(".qvcopy-*")}, QDir::Files | QDir::Hidden))
            if (ours.match(e.fileName()).hasMatch() && QFile::remove(e.absoluteFilePath())) ++removed;
    }
    return removed;
}

void UserBackup::tell(const QString& text, QWidget* parent) {
    dialogs_.messageBox(text, QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok, parent);
}

QString UserBackup::dialogStart(const QString& folder, const QString& fileName) const {
    // A missing folder leaves the dialog in its own default folder.
    if (!QFileInfo(folder).isDir()) return fileName;
    return QDir(folder).filePath(fileName);
}

void UserBackup::stop() {
    job_->stop();
}

void UserBackup::runJob(const QString& text, std::function<QString(const JobControl&)> body,
                        QWidget* parent) {
    QPointer<QWidget> window(parent);
    // One connection a job: the message goes to the window that asked, once the worker is done.
    auto* const link = new QObject(this);
    connect(job_, &BackgroundJob::finished, link, [this, link, window] {
        delete link;
        // What was held goes on, in the library the file now holds.
        hold_.reset();
        emit ended();
        tell(outcome_, window);
        busy_ = false;
    });
    outcome_.clear();
    // Nothing else writes to the library while it is copied or replaced.
    hold_ = std::make_shared<LibraryGuard::Hold>(guard_);
    job_->start([this, body = std::move(body)](const JobControl& control) {
        outcome_ = body(control);
        return QString();
    });
    emit started(text);
}

QString UserBackup::backupBody(const QString& library, const QString& target, const QByteArray& password,
                               const JobControl& control) const {
    if (!settleJournal(library, password))
        return QStringLiteral("用户单词、句子资料正在使用中，暂时不能备份，请稍后再试。");
    if (!QFileInfo(library).isFile()) return QStringLiteral("没有找到用户单词、句子资料文件，无法备份。");
    CopyMeter meter{&control, 0, QFileInfo(library).size()};
    QString error;
    if (!backUpTo(library, target, &error, &meter)) {
        if (control.stopRequested()) return QStringLiteral("备份已停止，没有生成新的备份文件。");
        qWarning("Backup to %s failed: %s", qPrintable(target), qPrintable(error));
        return QStringLiteral("用户单词、句子资料备份失败，请检查磁盘空间和写入权限。");
    }
    return QStringLiteral("用户单词、句子资料已经备份完");
}

QString UserBackup::restoreBody(const QString& chosen, const QString& folder, const QDateTime& now,
                                const QByteArray& password, const JobControl& control) const {
    const QString library = libraryPath();
    const QString dataFolder = QFileInfo(library).absolutePath();
    const QString stopped = QStringLiteral("恢复已停止。") + kUnchanged;
    // Both copies count: the chosen file, then the library kept before it is replaced.
    CopyMeter meter{&control, 0, QFileInfo(chosen).size() + QFileInfo(library).size()};
    QString temp, error;
    // The copy is checked, not the chosen file: what is checked is exactly what replaces the library.
    if (!copyToTemporary(chosen, dataFolder, &temp, &error, &meter)) {
        if (control.stopRequested()) return stopped;
        qWarning("Restore from %s failed: %s", qPrintable(chosen), qPrintable(error));
        return QStringLiteral("用户单词、句子资料恢复失败：无法复制所选文件。") + kUnchanged;
    }
    const LibraryCheck check = checkLibrary(temp, password);
    if (check != LibraryCheck::Ok || control.stopRequested()) {
        QFile::remove(temp);
        return check != LibraryCheck::Ok ? checkText(check) + QStringLiteral("，不能恢复。") + kUnchanged
                                         : stopped;
    }
    QString keptAs;
    // A log that stays beside the library would be left out of the automatic backup and then
    // thrown away with the old file.
    const bool settled = settleJournal(library, password);
    if (QFileInfo(library).isFile()) {
        keptAs = freeName(QDir(folder).filePath(automaticBackupName(now)));
        if (!settled || !QDir().mkpath(folder) || !backUpTo(library, keptAs, &error, &meter)) {
            QFile::remove(temp);
            if (control.stopRequested()) return stopped;
            qWarning("Keeping the library before a restore failed: %s", qPrintable(error));
            return QStringLiteral("无法保存恢复前的自动备份，恢复已取消。") + kUnchanged;
        }
    }
    // The last point a stop is taken: past it the record and then the library are replaced. The
    // copy kept for a restore that did not happen would only be a puzzle in the backup folder.
    if (control.stopRequested()) {
        QFile::remove(temp);
        if (!keptAs.isEmpty()) QFile::remove(keptAs);
        return stopped;
    }
    // The record the backup carries goes first: should it fail, nothing has changed yet.
    const LearningLog::Taken taken = record_ ? record_->takeFrom(temp) : LearningLog::Taken::NoRecord;
    if (taken == LearningLog::Taken::Failed) {
        QFile::remove(temp);
        return QStringLiteral("学习记录恢复失败，恢复已取消。") + kUnchanged;
    }
    if (!replaceWith(temp, library, &error)) {
        qWarning("Replacing the library failed: %s", qPrintable(error));
        return QStringLiteral("用户单词、句子资料恢复失败。") + kUnchanged;
    }
    // A journal or log left beside the old file must never be played into the new one.
    for (const char* left : {"-journal", "-wal", "-shm"}) QFile::remove(library + QLatin1String(left));
    QString text = QStringLiteral("用户单词、句子资料已经恢复完");
    if (taken == LearningLog::Taken::Restored) text += QStringLiteral("，学习记录也已一同恢复");
    if (!keptAs.isEmpty())
        // The file's name on a line of its own, so the box never breaks it mid-word.
        text += QStringLiteral("。\n恢复前的资料已自动备份为：\n") + QFileInfo(keptAs).fileName() +
                QStringLiteral("\n位于：") + QDir::toNativeSeparators(QFileInfo(keptAs).absolutePath());
    return text;
}

void UserBackup::Backups(const QDate& today, QWidget* parent) {
    if (busy_) return;
    const QString folder = backupFolder();
    // The first backup makes the folder the help names, so the dialog proposes it; a folder that
    // cannot be made leaves the dialog in its own default.
    QDir().mkpath(folder);
    const QString chosen =
        dialogs_.saveFile(QStringLiteral("Quorvel资料备份"), dialogStart(folder, proposedFileName(today)),
                          QStringLiteral("资料备份文件 (*.dat);;所有文件 (*)"), parent);
    if (chosen.isEmpty()) return;
    QString target = chosen;
    if (QFileInfo::exists(chosen)) {
        // Yes replaces the old backup only once the new copy is complete; No keeps both.
        const MsgButton answer =
            dialogs_.messageBox(QStringLiteral("备份文件已经存在，是否进行覆盖？"), QStringLiteral("提示"),
                                MsgIcon::Question, MsgButton::Yes | MsgButton::No, parent);
        if (answer != MsgButton::Yes) target = freeName(chosen);
    }
    SystemSettings(settings_).backupPath.set(folder);
    busy_ = true;
    const QString library = libraryPath();
    runJob(
        QStringLiteral("正在备份用户单词、句子资料..."),
        [this, library, target, password = keys_.databasePassword()](const JobControl& control) {
            return backupBody(library, target, password, control);
        },
        parent);
}

void UserBackup::Restore(const QDateTime& now, QWidget* parent) {
    if (busy_) return;
    const QString folder = backupFolder();
    const QString chosen =
        dialogs_.openFile(QStringLiteral("Quorvel资料恢复"), QFileInfo(folder).isDir() ? folder : QString(),
                          QStringLiteral("资料备份文件 (*.dat);;所有文件 (*)"), parent);
    if (chosen.isEmpty()) return;
    if (!QFileInfo(chosen).isFile()) {
        tell(checkText(LibraryCheck::NotLibrary) + QStringLiteral("，不能恢复。") + kUnchanged, parent);
        return;
    }
    busy_ = true;
    if (beforeRestore) beforeRestore();
    runJob(
        QStringLiteral("正在恢复用户单词、句子资料..."),
        [this, chosen, folder, now, password = keys_.databasePassword()](const JobControl& control) {
            return restoreBody(chosen, folder, now, password, control);
        },
        parent);
}

}  // namespace qv
