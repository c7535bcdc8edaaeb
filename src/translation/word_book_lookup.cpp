#include "word_book_lookup.h"

#include <QDir>
#include <QFileInfo>

#include "data/cipher.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "lesson/word_row.h"
#include "media/text_speaker.h"
#include "platform/program_folder.h"

namespace qv::translation {

namespace {

constexpr int kLongestLookup = 60;

void lookUpIn(data::Session& session, const QString& file, const QByteArray& password,
              const QStringList& keys, const QByteArray& wordKey, QStringList& out) {
    data::Database& db = session.database(QStringLiteral("Lookup"));
    db.close();
    db.setFileName(file);
    db.setPassword(password);
    try {
        data::Query q(session);
        q.setDatabaseName(QStringLiteral("Lookup"));
        q.addSql(QStringLiteral("select CiXing, CiYi from TB_Word"));
        q.addSql(QStringLiteral("Where DanCi=:dept1 or DanCi=:dept2"));
        q.setParam(QStringLiteral("dept1"), keys.value(0));
        q.setParam(QStringLiteral("dept2"), keys.value(1));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            lesson::WordRow row;
            if (!q.fieldByName(QStringLiteral("CiXing")).isNull())
                row.ciXing = q.fieldByName(QStringLiteral("CiXing")).asString();
            if (!q.fieldByName(QStringLiteral("CiYi")).isNull())
                row.ciYi = data::DecipherChinese(q.fieldByName(QStringLiteral("CiYi")).asString(), wordKey);
            if (row.ciXing && row.ciXing->trimmed().isEmpty()) row.ciXing.reset();
            if (!row.ciYi || row.ciYi->trimmed().isEmpty()) continue;
            const QString meaning = lesson::MeaningText(row);
            if (!out.contains(meaning)) out << meaning;
        }
        q.close();
    } catch (const data::DbError& e) {
        qWarning("word book lookup: %s passed over: %s", qUtf8Printable(file), qUtf8Printable(e.detail()));
    }
    db.close();
}

// The word books' file names, in catalogue order.
QStringList bookFiles(data::Session& session, const ConnectionInfo& menuData) {
    QStringList files;
    if (!QFileInfo(menuData.fileName).isFile()) return files;
    try {
        data::Database& menu = session.database(QStringLiteral("LookupMenu"));
        menu.setFileName(menuData.fileName);
        menu.setPassword(menuData.password);
        data::Query q(session);
        q.setDatabaseName(QStringLiteral("LookupMenu"));
        q.addSql(QStringLiteral("select DBFileName from TB_cBook"));
        q.open();
        for (q.first(); !q.eof(); q.next()) files << q.fieldByName(QStringLiteral("DBFileName")).asString();
        q.close();
        menu.close();
    } catch (const data::DbError& e) {
        qWarning("word book lookup: no catalogue: %s", qUtf8Printable(e.detail()));
    }
    return files;
}

}  // namespace

QStringList LookUpInWordBooks(const WordBookSources& sources, const QString& text) {
    const QString word = text.simplified();
    if (word.isEmpty() || word.size() > kLongestLookup || text.trimmed().contains('\n') ||
        media::TextSpeaker::holdsChinese(word))
        return {};
    QStringList keys{data::EncipherForeign(word, sources.wordKey)};
    keys << data::EncipherForeign(word.toLower(), sources.wordKey);

    data::Session session;
    const QStringList files = bookFiles(session, sources.menuData);
    QStringList meanings;
    for (const QString& f : files) {
        const QString path = ProgramFolder::resolveCaseInsensitive(QDir(sources.dataFolder).filePath(f));
        if (data::isBookFileName(f) && QFileInfo(path).isFile())
            lookUpIn(session, path, sources.bookPassword, keys, sources.wordKey, meanings);
    }
    if (QFileInfo(sources.userData.fileName).isFile())
        lookUpIn(session, sources.userData.fileName, sources.userData.password, keys, sources.wordKey,
                 meanings);
    return meanings;
}

QString WordBookAnswer(const QStringList& meanings) {
    return QStringLiteral("（无法连接在线翻译，以下释义来自词库）\n") + meanings.join('\n');
}

}  // namespace qv::translation
