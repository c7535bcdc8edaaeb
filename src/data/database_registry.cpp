#include "database_registry.h"

#include <QFileInfo>

#include "cipher_keys.h"
#include "db_error.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "query.h"
#include "session.h"

namespace qv::data {

namespace {

struct FixedConnection {
    const char* file;
    const char* name;
    bool passworded;
    bool multiUser;
};

constexpr FixedConnection kMainConnections[] = {
    {"data\\VoiceDB.dat", kForeignVoice, true, true},  {"data\\m_Data.dat", kMenuData, true, true},
    {"data\\u_Data.dat", kUserData, true, true},       {"data\\GData.dat", kGrammar, true, true},
    {"data\\Resource.dat", kResourceData, true, true}, {"data\\TempDB.dat", kUnFinishedDB, false, false},
};

void configure(Session& session, const QString& name, const QString& path, const QByteArray& password,
               bool multiUser) {
    Database& db = session.database(name);
    db.setFileName(path);
    db.setPassword(password);
    db.setDatabaseName(name);
    db.setMultiUser(multiUser);
}

}  // namespace

void configureMainConnections(Session& session, const ProgramFolder& folder, const CipherKeys& keys) {
    const QByteArray password = keys.databasePassword();
    for (const FixedConnection& c : kMainConnections)
        configure(session, QLatin1String(c.name), folder.path(QLatin1String(c.file)),
                  c.passworded ? password : QByteArray(), c.multiUser);
}

void configureConfigConnection(Session& session, const ProgramFolder& folder, const CipherKeys& keys) {
    configure(session, QLatin1String(kCuTable), folder.path(QStringLiteral("data\\QvCuVar.Dat")),
              keys.configPassword(), false);
}

QStringList moduleReleasedConnections() {
    return {QLatin1String(kForeignVoice), QLatin1String(kMenuData),     QLatin1String(kUserData),
            QLatin1String(kWordData),     QLatin1String(kSentenceData), QLatin1String(kGrammar),
            QLatin1String(kResourceData)};
}

void OpenBookDatabase(Session& session, const ProgramFolder& folder, const CipherKeys& keys, Dialogs& dialogs,
                      const QString& kind, const QString& book) {
    const bool word = kind == QLatin1String("Word");
    if ((!word && kind != QLatin1String("Sentence")) || book.isEmpty()) return;

    const QString message = book + QStringLiteral(" 数据库文件不存在，请重新安装『Quorvel』软件");
    auto complain = [&] {
        dialogs.messageBox(message, QStringLiteral("提示"), MsgIcon::Question, MsgButton::Ok);
    };

    Query query(session);
    query.setDatabaseName(QLatin1String(kMenuData));
    query.addSql(QStringLiteral("select *"));
    query.addSql(word ? QStringLiteral("From TB_cBook") : QStringLiteral("From TB_jBook"));
    query.addSql(QStringLiteral("Where Book=:dept1"));
    query.setParam(QStringLiteral("dept1"), book);
    query.open();

    // Every failed check shows the message and the steps go on, so a book without a row is
    // reported three times.
    if (query.isEmpty()) complain();
    const QString fileName =
        query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("DBFileName")).asString();
    query.close();
    if (fileName.isEmpty()) complain();

    if (!fileName.isEmpty() && !isBookFileName(fileName)) {
        const DbError refused(
            DbError::Kind::Refused, fileName,
            QStringLiteral("The catalogue row of book '%1' names '%2', outside the data folder")
                .arg(book, fileName));
        dialogs.showError(refused.message());
        return;
    }
    const QString path = folder.path("data\\" + fileName);
    if (fileName.isEmpty() || !QFileInfo(path).isFile()) {
        complain();
        return;
    }
    const QString name = QLatin1String(word ? kWordData : kSentenceData);
    Database& db = session.database(name);
    const QString previousFile = db.fileName();
    const QByteArray previousPassword = db.password();
    if (db.connected()) db.closeDatasets();
    db.setFileName(path);
    db.setPassword(keys.databasePassword());
    db.setDatabaseName(name);
    // The sentence book opens with its first query.
    if (!word) return;
    try {
        db.open();
    } catch (const DbError& e) {
        // Told once, here; the connection goes back to the book it had, as for a missing file, so
        // the lesson load that follows does not run into the same file again.
        db.setFileName(previousFile);
        db.setPassword(previousPassword);
        dialogs.showError(e.message());
    }
}

bool isBookFileName(const QString& fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return false;
    for (const QChar c : fileName)
        if (c == '/' || c == '\\' || c == ':') return false;
    return true;
}

}  // namespace qv::data
