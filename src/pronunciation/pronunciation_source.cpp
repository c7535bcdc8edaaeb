#include "pronunciation_source.h"

#include <QFile>

#include "data/database_registry.h"
#include "data/query.h"
#include "platform/program_folder.h"

namespace qv::pronunciation {

namespace {

void select(data::Query& q, const char* table, const char* keyField, const QString& key) {
    q.setDatabaseName(QLatin1String(data::kForeignVoice));
    q.addSql(QStringLiteral("select *"));
    q.addSql(QStringLiteral("From %1").arg(QLatin1String(table)));
    q.addSql(QStringLiteral("Where %1=:dept1").arg(QLatin1String(keyField)));
    q.setParam(QStringLiteral("dept1"), key);
    q.open();
}

}  // namespace

QByteArray PronunciationSource::letterSound(const QString& capital) const {
    data::Query q(session_);
    select(q, "EnglishLetter", "Letter", capital);
    return q.isEmpty() ? QByteArray() : q.fieldByName(QStringLiteral("Sound")).asBytes();
}

SymbolEntry PronunciationSource::symbol(const QString& key) const {
    data::Query q(session_);
    select(q, "Phonetic", "YinBiao", key);
    if (q.isEmpty()) return {};
    return {q.fieldByName(QStringLiteral("FaYinGuiZhe")).asBytes(),
            q.fieldByName(QStringLiteral("Sound")).asBytes()};
}

QList<SymbolExample> PronunciationSource::examples(const QString& key) const {
    data::Query q(session_);
    select(q, "WordSample", "YinBiao", key);
    QList<SymbolExample> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.fieldByName(QStringLiteral("DanCi")).asString(),
                    q.fieldByName(QStringLiteral("CiYi")).asString(),
                    q.fieldByName(QStringLiteral("Sound")).asBytes()});
    return out;
}

QByteArray passThroughTempFile(const ProgramFolder& folder, const QString& name, const QByteArray& content,
                               bool* fromMemory) {
    const QString path = folder.path(name);
    if (QFile::exists(path)) QFile::remove(path);
    QFile file(path);
    QByteArray read;
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    file.close();
    if (ok && file.open(QIODevice::ReadOnly)) {
        read = file.readAll();
        ok = read.size() == content.size();
    } else {
        ok = false;
    }
    if (fromMemory) *fromMemory = !ok;
    return ok ? read : content;
}

}  // namespace qv::pronunciation
