#include "word_book_index.h"

#include <QDir>
#include <QFileInfo>

#include "app/app_services.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "lesson/word_row.h"
#include "media/text_speaker.h"
#include "platform/program_folder.h"

namespace qv::lesson {

namespace {

const QString kBook = QStringLiteral("Lookup");

QString nonBlank(const data::Field& f) {
    return f.isNull() ? QString() : f.asString().trimmed();
}

// The word books' file names, in catalogue order. The row that stands for the learner's own
// library is not a shipped book: its words change, and they are not the books' to suggest.
QStringList bookFiles(data::Session& session, const ConnectionInfo& menuData) {
    QStringList files;
    if (!QFileInfo(menuData.fileName).isFile()) return files;
    try {
        data::Database& menu = session.database(QStringLiteral("LookupMenu"));
        menu.setFileName(menuData.fileName);
        menu.setPassword(menuData.password);
        data::Query q(session);
        q.setDatabaseName(QStringLiteral("LookupMenu"));
        q.addSql(QStringLiteral("select DBFileName from TB_cBook where Book<>:user order by ID"));
        q.setParam(QStringLiteral("user"), UserLibraryBook(CatalogueKind::Word));
        q.open();
        for (q.first(); !q.eof(); q.next()) files << q.fieldByName(QStringLiteral("DBFileName")).asString();
        q.close();
        menu.close();
    } catch (const data::DbError& e) {
        qWarning("word book lookup: no catalogue: %s", qUtf8Printable(e.detail()));
    }
    return files;
}

// Opens file on the session's look-up connection; the query reads it with the given SQL.
void readWords(data::Session& session, const QString& file, const QByteArray& password, const QString& sql,
               const QList<QPair<QString, QString>>& params, const std::function<void(data::Query&)>& row) {
    data::Database& db = session.database(kBook);
    db.close();
    db.setFileName(file);
    db.setPassword(password);
    try {
        data::Query q(session);
        q.setDatabaseName(kBook);
        q.setSqlText(sql);
        for (const auto& [name, value] : params) q.setParam(name, value);
        q.open();
        for (q.first(); !q.eof(); q.next()) row(q);
        q.close();
    } catch (const data::DbError& e) {
        qWarning("word book lookup: %s passed over: %s", qUtf8Printable(file), qUtf8Printable(e.detail()));
    }
    db.close();
}

bool lookable(const QString& text) {
    const QString word = text.simplified();
    return !word.isEmpty() && word.size() <= WordBookIndex::kLongestLookup &&
           !text.trimmed().contains('\n') && !media::TextSpeaker::holdsChinese(word);
}

QString meaningText(const QString& partOfSpeech, const QString& meaning) {
    WordRow row;
    if (!partOfSpeech.isEmpty()) row.ciXing = partOfSpeech;
    row.ciYi = meaning;
    return MeaningText(row);
}

}  // namespace

WordBookSources WordBookSourcesOf(const AppServices& s) {
    WordBookSources sources;
    for (auto [name, info] :
         {std::pair{data::kMenuData, &sources.menuData}, {data::kUserData, &sources.userData}})
        if (data::Database* db = s.session.find(QLatin1String(name)))
            *info = {db->fileName(), db->password()};
    sources.dataFolder = s.folder.path(QStringLiteral("data"));
    sources.bookPassword = s.keys.databasePassword();
    sources.wordKey = s.keys.wordFieldKey();
    return sources;
}

WordBookIndex::WordBookIndex(WordBookSources sources) : sources_(std::move(sources)) {}

void WordBookIndex::build() const {
    std::call_once(built_, [this] {
        data::Session session;
        for (const QString& f : bookFiles(session, sources_.menuData)) {
            const QString path = ProgramFolder::resolveCaseInsensitive(QDir(sources_.dataFolder).filePath(f));
            if (!data::isBookFileName(f) || !QFileInfo(path).isFile()) continue;
            readWords(
                session, path, sources_.bookPassword,
                QStringLiteral("select DanCi, YinBiao, CiXing, CiYi from TB_Word order by ID"), {},
                [this](data::Query& q) {
                    if (q.field(0).isNull()) return;
                    BookWord w;
                    w.word = data::DecipherForeign(q.field(0).asString(), sources_.wordKey).simplified();
                    w.phonetic = nonBlank(q.field(1));
                    w.partOfSpeech = nonBlank(q.field(2));
                    if (!q.field(3).isNull())
                        w.meaning = data::DecipherChinese(q.field(3).asString(), sources_.wordKey).trimmed();
                    if (w.word.isEmpty()) return;
                    byLowerCase_[w.word.toLower()] << w;
                    ++count_;
                });
        }
    });
}

int WordBookIndex::wordCount() const {
    build();
    return count_;
}

QList<BookWord> WordBookIndex::lookUp(const QString& text) const {
    if (!lookable(text)) return {};
    build();
    const QString word = text.simplified();
    const QList<BookWord> all = byLowerCase_.value(word.toLower());
    QList<BookWord> exact, otherCase;
    for (const BookWord& w : all) (w.word == word ? exact : otherCase) << w;
    return exact + otherCase;
}

QString WordBookIndex::phonetic(const QString& text) const {
    for (const BookWord& w : lookUp(text))
        if (!w.phonetic.isEmpty()) return w.phonetic;
    return {};
}

QStringList WordBookIndex::meanings(const QString& text) const {
    QStringList out;
    for (const BookWord& w : lookUp(text)) {
        if (w.meaning.isEmpty()) continue;
        const QString m = meaningText(w.partOfSpeech, w.meaning);
        if (!out.contains(m)) out << m;
    }
    return out;
}

QStringList LookUpInWordBooks(const WordBookIndex& books, const QString& text) {
    QStringList meanings = books.meanings(text);
    const WordBookSources& sources = books.sources();
    if (!lookable(text) || !QFileInfo(sources.userData.fileName).isFile()) return meanings;
    // The learner's words are enciphered too, so only the word as written and in small letters match.
    const QString word = text.simplified();
    data::Session session;
    readWords(
        session, sources.userData.fileName, sources.userData.password,
        QStringLiteral("select CiXing, CiYi from TB_Word where DanCi=:dept1 or DanCi=:dept2 order by ID"),
        {{QStringLiteral("dept1"), data::EncipherForeign(word, sources.wordKey)},
         {QStringLiteral("dept2"), data::EncipherForeign(word.toLower(), sources.wordKey)}},
        [&](data::Query& q) {
            const QString meaning =
                q.field(1).isNull() ? QString()
                                    : data::DecipherChinese(q.field(1).asString(), sources.wordKey).trimmed();
            if (meaning.isEmpty()) return;
            const QString m = meaningText(nonBlank(q.field(0)), meaning);
            if (!meanings.contains(m)) meanings << m;
        });
    return meanings;
}

QString WordBookAnswer(const QStringList& meanings) {
    return QStringLiteral("（无法连接在线翻译，以下释义来自词库）\n") + meanings.join('\n');
}

}  // namespace qv::lesson
