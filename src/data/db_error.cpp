/*
 * Turns a database failure into an exception with two texts, a Chinese one to show and the
 * engine's own words, which are logged on construction.
 */
#include "db_error.h"

#include <QDir>
#include <QtDebug>

namespace qv::data {

QString dbErrorMessage(DbError::Kind kind, const QString& file) {
    using Kind = DbError::Kind;
    // Tested before the empty file name, since a NoFile error without a name would otherwise get
    // the general text.
    if (kind == Kind::NoFile) return {};
    if (file.isEmpty()) return QStringLiteral("数据库操作出错");
    const QString named =
        QStringLiteral("数据库文件『") + QDir::toNativeSeparators(file) + QStringLiteral("』");
    switch (kind) {
        case Kind::Missing:
            return named + QStringLiteral("不存在，请重新安装『Quorvel』软件");
        case Kind::NotDatabase:
            return named + QStringLiteral("已损坏或不是本软件的数据库文件，请重新安装『Quorvel』软件");
        case Kind::NoAccess:
            return QStringLiteral("没有读写") + named + QStringLiteral("的权限");
        case Kind::Refused:
            return named + QStringLiteral("不在软件的数据文件夹中，请重新安装『Quorvel』软件");
        // Failed ends up here; NoFile has already returned above.
        default:
            return QStringLiteral("读写") + named + QStringLiteral("时出错");
    }
}

// what() holds the detail as UTF-8, not the learner's message.
DbError::DbError(Kind kind, const QString& file, const QString& detail)
    : std::runtime_error(detail.toStdString()),
      kind_(kind),
      file_(file),
      detail_(detail),
      message_(dbErrorMessage(kind, file)) {
    if (file.isEmpty())
        qWarning("Database error: %s", qPrintable(detail));
    else
        qWarning("Database error on '%s': %s", qPrintable(file), qPrintable(detail));
}

}  // namespace qv::data
