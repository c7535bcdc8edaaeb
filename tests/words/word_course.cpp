#include "word_course.h"

#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/data_fixtures.h"
#include "data/query.h"
#include "data/session.h"
#include "media/test_sounds.h"
#include "mocks/temp_program_folder.h"

namespace qv::test {

namespace {

QVariant textOrNull(const QString& s) {
    return s.isNull() ? QVariant() : QVariant(s);
}

QVariant blobOrNull(const QByteArray& b) {
    return b.isEmpty() ? QVariant() : QVariant(b);
}

void run(data::Session& session, const QString& db, const QString& sql,
         const QList<QPair<QString, QVariant>>& params) {
    data::Query q(session);
    q.setDatabaseName(db);
    q.setSqlText(sql);
    for (const auto& [name, value] : params) q.setParam(name, value);
    q.execSql();
}

}  // namespace

void BuildWordCourse(const TempProgramFolder& home, const data::CipherKeys& keys,
                     const QList<FixtureLesson>& lessons) {
    const QByteArray pw = keys.databasePassword();
    makeDatabase(home.path("data/m_Data.dat"), pw,
                 "create table TB_cBook (ID AUTOINC, Book WideString(50), DBFileName WideString(50));"
                 "create table TB_cUnit (ID AUTOINC, Book WideString(50), Unit WideString(50));"
                 "create table TB_cLesson (ID AUTOINC, Unit WideString(50), Lesson WideString(50));"
                 "create table TB_jBook (ID AUTOINC, Book WideString(50), DBFileName WideString(50));"
                 "create table TB_jUnit (ID AUTOINC, Book WideString(50), Unit WideString(50));"
                 "create table TB_jLesson (ID AUTOINC, Unit WideString(50), Lesson WideString(50));");
    makeDatabase(home.path("data/u_Data.dat"), pw,
                 "create table TB_cUnit (ID AUTOINC, Book WideString(50), Unit WideString(50));"
                 "create table TB_cLesson (ID AUTOINC, Book WideString(50), Unit WideString(50), "
                 "Lesson WideString(50));"
                 "create table TB_Word (ID AUTOINC, DanCi WideString(200), YinBiao WideString(200), "
                 "CiXing WideString(10), CiYi WideString(200), Sound_Qv BLOB, Sound_Chi BLOB, "
                 "Lesson WideString(50), Unit WideString(50), Book WideString(50));");
    makeDatabase(home.path("data/w_test.dat"), pw,
                 "create table TB_Word (ID AUTOINC, DanCi WideString(200), YinBiao WideString(200), "
                 "CiXing WideString(10), CiYi WideString(200), Sound_Qv BLOB, Sound_Chi BLOB, "
                 "Lesson WideString(50), Unit WideString(50), Book WideString(50));");

    data::Session session;
    for (const auto& [name, file] :
         {std::pair{"Menu", "data/m_Data.dat"}, std::pair{"Book", "data/w_test.dat"}}) {
        data::Database& db = session.database(QLatin1String(name));
        db.setFileName(home.path(QLatin1String(file)));
        db.setPassword(pw);
    }
    run(session, "Menu", "insert into TB_cBook (Book, DBFileName) values (:b, 'w_test.dat')",
        {{"b", kFixtureBook}});
    run(session, "Menu", "insert into TB_cUnit (Book, Unit) values (:b, :u)",
        {{"b", kFixtureBook}, {"u", kFixtureUnit}});
    const QByteArray key = keys.wordFieldKey();
    bool examples = false, accents = false;
    for (const FixtureLesson& lesson : lessons)
        for (const FixtureWord& w : lesson.words) {
            examples = examples || !w.example.isEmpty();
            accents = accents || !w.american.isEmpty() || !w.britishSound.isEmpty();
        }
    if (accents)
        run(session, "Book",
            "create table TB_WordAccent (ID AUTOINC, Lesson WideString(50), DanCi Memo, MeiYin Memo, "
            "Sound_Ying BLOB)",
            {});
    if (examples)
        run(session, "Book",
            "create table TB_WordExample (ID AUTOINC, Lesson WideString(50), DanCi Memo, LiJu Memo, LiJuYi "
            "Memo, "
            "Sound_LiJu BLOB)",
            {});
    bool forms = false;
    for (const FixtureLesson& lesson : lessons)
        for (const FixtureWord& w : lesson.words) forms = forms || !w.forms.isEmpty();
    if (forms)
        run(session, "Book",
            "create table TB_WordForm (ID AUTOINC, Lesson WideString(50), DanCi Memo, CiXing WideString(10), "
            "Kind WideString(20), Form Memo)",
            {});
    for (const FixtureLesson& lesson : lessons) {
        run(session, "Menu", "insert into TB_cLesson (Unit, Lesson) values (:u, :l)",
            {{"u", kFixtureUnit}, {"l", lesson.name}});
        for (const FixtureWord& w : lesson.words)
            run(session, "Book",
                "insert into TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Qv, Sound_Chi, Lesson, Unit, Book) "
                "values (:d, :y, :x, :c, :sq, :sc, :l, :u, :b)",
                {{"d", w.danCi.isNull() ? QVariant() : QVariant(data::EncipherForeign(w.danCi, key))},
                 {"y", textOrNull(w.yinBiao)},
                 {"x", textOrNull(w.ciXing)},
                 {"c", w.ciYi.isNull() ? QVariant() : QVariant(data::EncipherChinese(w.ciYi, key))},
                 {"sq", blobOrNull(w.soundQv)},
                 {"sc", blobOrNull(w.soundChi)},
                 {"l", lesson.name},
                 {"u", kFixtureUnit},
                 {"b", kFixtureBook}});
        for (const FixtureWord& w : lesson.words)
            if (!w.example.isEmpty())
                run(session, "Book",
                    "insert into TB_WordExample (Lesson, DanCi, LiJu, LiJuYi, Sound_LiJu) values (:l, :d, "
                    ":e, :t, :s)",
                    {{"l", lesson.name},
                     {"d", data::EncipherForeign(w.danCi, key)},
                     {"e", data::EncipherForeign(w.example, key)},
                     {"t", data::EncipherChinese(w.exampleTranslation, key)},
                     {"s", blobOrNull(w.exampleSound)}});
        for (const FixtureWord& w : lesson.words)
            if (!w.american.isEmpty() || !w.britishSound.isEmpty())
                run(session, "Book",
                    "insert into TB_WordAccent (Lesson, DanCi, MeiYin, Sound_Ying) values (:l, :d, :m, :s)",
                    {{"l", lesson.name},
                     {"d", data::EncipherForeign(w.danCi, key)},
                     {"m", data::EncipherText(w.american.toUtf8(), key)},
                     {"s", blobOrNull(w.britishSound)}});
        for (const FixtureWord& w : lesson.words)
            for (const auto& [kind, form] : w.forms)
                run(session, "Book",
                    "insert into TB_WordForm (Lesson, DanCi, CiXing, Kind, Form) values (:l, :d, :x, :k, :f)",
                    {{"l", lesson.name},
                     {"d", data::EncipherForeign(w.danCi, key)},
                     {"x", textOrNull(w.ciXing)},
                     {"k", kind},
                     {"f", data::EncipherForeign(form, key)}});
    }
}

void BuildSentenceBook(const TempProgramFolder& home, const data::CipherKeys& keys,
                       const QList<FixtureSentenceLesson>& lessons) {
    const QByteArray pw = keys.databasePassword();
    makeDatabase(
        home.path("data/s_test.dat"), pw,
        "create table TB_Sentence (ID AUTOINC, JuZi WideString(800), JuYi WideString(800), "
        "Sound_Qv BLOB, Sound_Chi BLOB, Lesson WideString(50), Unit WideString(50), Book WideString(50));");
    data::Session session;
    for (const auto& [name, file] :
         {std::pair{"Menu", "data/m_Data.dat"}, std::pair{"Book", "data/s_test.dat"}}) {
        data::Database& db = session.database(QLatin1String(name));
        db.setFileName(home.path(QLatin1String(file)));
        db.setPassword(pw);
    }
    run(session, "Menu", "insert into TB_jBook (Book, DBFileName) values (:b, 's_test.dat')",
        {{"b", kFixtureSentenceBook}});
    run(session, "Menu", "insert into TB_jUnit (Book, Unit) values (:b, :u)",
        {{"b", kFixtureSentenceBook}, {"u", kFixtureUnit}});
    const QByteArray key = keys.sentenceFieldKey();
    for (const FixtureSentenceLesson& lesson : lessons) {
        run(session, "Menu", "insert into TB_jLesson (Unit, Lesson) values (:u, :l)",
            {{"u", kFixtureUnit}, {"l", lesson.name}});
        for (const FixtureSentence& t : lesson.sentences)
            run(session, "Book",
                "insert into TB_Sentence (JuZi, JuYi, Sound_Qv, Sound_Chi, Lesson, Unit, Book) "
                "values (:j, :y, :sq, :sc, :l, :u, :b)",
                {{"j", data::EncipherForeign(t.juZi, key)},
                 {"y", data::EncipherChinese(t.juYi, key)},
                 {"sq", blobOrNull(t.soundQv)},
                 {"sc", blobOrNull(t.soundChi)},
                 {"l", lesson.name},
                 {"u", kFixtureUnit},
                 {"b", kFixtureSentenceBook}});
    }
}

QList<FixtureSentence> MakeSentences(int count, int foreignMs, int chineseMs) {
    QList<FixtureSentence> out;
    for (int i = 0; i < count; ++i) {
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        FixtureSentence t{
            QStringLiteral("Sentence ") + n + QLatin1Char('.'), QStringLiteral("句子") + n, {}, {}};
        if (foreignMs > 0) t.soundQv = mp3Bytes(sineTone(44100, 1, foreignMs, ForeignHz(i)));
        if (chineseMs > 0) t.soundChi = wavBytes(sineTone(44100, 1, chineseMs, kChineseHz));
        out << t;
    }
    return out;
}

QList<FixtureWord> MakeWords(int count, const QString& prefix, int foreignMs, int chineseMs) {
    QList<FixtureWord> words;
    const QByteArray chinese =
        chineseMs > 0 ? wavBytes(sineTone(44100, 1, chineseMs, kChineseHz)) : QByteArray();
    for (int i = 0; i < count; ++i) {
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        FixtureWord w;
        w.danCi = prefix + n;
        w.yinBiao = QStringLiteral("ˈwɜːd");
        w.ciXing = i % 3 == 2 ? QString() : QStringLiteral("n.");
        w.ciYi = QStringLiteral("意思") + n;
        if (foreignMs > 0) w.soundQv = mp3Bytes(sineTone(44100, 1, foreignMs, ForeignHz(i)));
        w.soundChi = chinese;
        words.append(w);
    }
    return words;
}

}  // namespace qv::test
