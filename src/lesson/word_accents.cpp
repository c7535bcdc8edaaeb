#include "word_accents.h"

#include "data/cipher.h"
#include "data/db_error.h"
#include "data/query.h"

namespace qv::lesson {

void WordAccents::add(data::Session& session, const QString& database, const QString& lesson,
                      const QByteArray& wordKey) {
    data::Query q(session);
    q.setDatabaseName(database);
    try {
        q.setSqlText(
            QStringLiteral("select name from sqlite_master where type='table' and name='TB_WordAccent'"));
        q.open();
        if (q.eof()) return;
        q.close();
        q.setSqlText(
            QStringLiteral("select DanCi, MeiYin, Sound_Ying from TB_WordAccent where Lesson=:lesson"));
        q.setParam(QStringLiteral("lesson"), lesson);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            WordAccent a;
            a.american = QString::fromUtf8(
                data::DecipherText(q.fieldByName(QStringLiteral("MeiYin")).asString(), wordKey));
            a.britishClip = q.fieldByName(QStringLiteral("Sound_Ying")).asBytes();
            byWord_.insert(data::DecipherForeign(q.fieldByName(QStringLiteral("DanCi")).asString(), wordKey),
                           a);
        }
    } catch (const data::DbError& e) {
        // The accents are an addition to the lesson: without them it plays and shows as before.
        qWarning("Word accents of %s: %s", qPrintable(lesson), qPrintable(e.message()));
    }
}

const WordAccent* WordAccents::find(const QString& word) const {
    const auto it = byWord_.constFind(word);
    return it == byWord_.cend() ? nullptr : &*it;
}

QByteArray WordAccents::clipOf(const QString& word, Accent accent) const {
    if (accent != Accent::British) return {};
    const WordAccent* a = find(word);
    return a ? a->britishClip : QByteArray();
}

QString WordAccents::phoneticOf(const QString& word, const QString& british, Accent accent) const {
    const WordAccent* a = find(word);
    if (!a) return PhoneticLine(british, QString(), accent);
    // An own word the learner left without a phonetic shows the voice's own reading, written as
    // its accent row's, and has no British recording: that is no British transcription. A course
    // word whose two transcriptions happen to agree keeps its British side.
    if (a->britishClip.isEmpty() && british.trimmed() == a->american.trimmed())
        return PhoneticLine(QString(), a->american, accent);
    return PhoneticLine(british, a->american, accent);
}

namespace {

// Transcriptions that differ only in how a symbol is typed read as the same.
QString comparable(QString ipa) {
    ipa.replace(QChar(0x0261), QLatin1Char('g'));  // ɡ
    ipa.replace(QChar(0x2019), QLatin1Char('\''));
    return ipa.simplified();
}

}  // namespace

QString PhoneticLine(const QString& british, const QString& american, Accent accent) {
    const QString b = british.trimmed(), a = american.trimmed();
    if (a.isEmpty()) return b;
    const auto slashed = [](const QString& ipa) { return QStringLiteral("/%1/").arg(ipa); };
    if (b.isEmpty()) return QStringLiteral("美 ") + slashed(a);
    if (accent == Accent::British) return QStringLiteral("英 ") + slashed(b);
    if (comparable(a) == comparable(b)) return slashed(b);
    return QStringLiteral("英 %1  美 %2").arg(slashed(b), slashed(a));
}

}  // namespace qv::lesson
