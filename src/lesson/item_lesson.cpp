#include "item_lesson.h"

#include "app/app_services.h"
#include "app/system_settings.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "lesson/word_accents.h"
#include "lesson/word_lesson.h"
#include "platform/dialogs.h"
#include "platform/phonetic.h"
#include "sentence_lesson.h"

namespace qv::lesson {

QStringList ItemTableScript(LessonContent content) {
    QStringList lines{QStringLiteral("Drop table WordTextTemp;"),
                      QStringLiteral("Create table WordTextTemp("), QStringLiteral("  ID AUTOINC,")};
    if (content == LessonContent::Words)
        lines << QStringLiteral("  DanCi WideString(200),") << QStringLiteral("  YinBiao WideString(200),")
              << QStringLiteral("  CiXing WideString(10),") << QStringLiteral("  CiYi WideString(200),");
    else
        lines << QStringLiteral("  JuZi WideString(800),") << QStringLiteral("  JuYi WideString(800),");
    lines << QStringLiteral("  Sound_Qv BLOB,") << QStringLiteral("  Sound_Chi BLOB,")
          << QStringLiteral("  Lesson STRING(50),") << QStringLiteral("  SoundCode STRING(50)")
          << QStringLiteral("  );") << QStringLiteral("select * from WordTextTemp;");
    return lines;
}

ItemLesson::ItemLesson(data::Session& session, QObject* parent)
    : LessonSession(session, QStringLiteral("ABSQuery_Word_Scene"), parent) {}

namespace {

// One field of the source row: null stays null, a text field may be deciphered on the way.
void CopyField(data::Query& source, data::Query& work, const char* name,
               QString (*decipher)(const QString&, const QByteArray&) = nullptr, const QByteArray& key = {}) {
    const data::Field f = source.fieldByName(QLatin1String(name));
    if (f.isNull()) return;
    if (decipher)
        work.fieldByName(QLatin1String(name)).setAsString(decipher(f.asString(), key));
    else
        work.fieldByName(QLatin1String(name)).setValue(f.value());
}

}  // namespace

void ItemLesson::load(const AppServices& services, LessonContent content, const CourseChoice& course,
                      bool randomOrder) {
    content_ = content;
    items_.clear();
    const bool words = content == LessonContent::Words;
    bookName = course.bookName;
    unitName = course.unitName;
    lessonName = course.lessonName;
    openBookOf(services, words ? QStringLiteral("Word") : QStringLiteral("Sentence"));

    data::Query& source = this->source();
    data::Query& work = *ABSQuery_Temp;
    work.close();
    try {
        if (words)
            OpenLessonWords(source, course.lessonName);
        else
            OpenLessonSentences(source, course.lessonName);
    } catch (const data::DbError&) {
        // A book that could not be opened leaves the lesson empty; it was reported above.
        source.close();
        return;
    }
    total_ = source.recordCount();
    const QList<int> order = LessonOrder(total_, randomOrder, services.random);
    const QByteArray key = words ? services.keys.wordFieldKey() : services.keys.sentenceFieldKey();

    FillWorkTable(source, work, ItemTableScript(content), order, [&](data::Query& from, data::Query& to) {
        if (words) {
            CopyField(from, to, "DanCi", &data::DecipherForeign, key);
            CopyField(from, to, "YinBiao");
            CopyField(from, to, "CiXing");
            CopyField(from, to, "CiYi", &data::DecipherChinese, key);
        } else {
            CopyField(from, to, "JuZi", &data::DecipherForeign, key);
            CopyField(from, to, "JuYi", &data::DecipherChinese, key);
        }
        for (const char* name : {"Sound_Qv", "Sound_Chi", "Lesson"}) CopyField(from, to, name);
    });

    WordAccents& accents = accents_;
    accents.clear();
    if (words) accents.add(session_, QString::fromLatin1(data::kWordData), course.lessonName, key);
    const Accent accent = accent_ = SystemSettings(services.settings).accent();
    items_.reserve(order.size());
    const auto text = [&work](const char* name) { return work.fieldByName(QLatin1String(name)).asString(); };
    for (work.first(); !work.eof(); work.next()) {
        LessonItem item;
        if (words) {
            item.text = text("DanCi");
            item.phonetic = text("YinBiao");
            item.partOfSpeech = text("CiXing");
            item.meaning = text("CiYi");
        } else {
            item.text = text("JuZi");
            item.meaning = text("JuYi");
        }
        item.soundForeign = work.fieldByName(QStringLiteral("Sound_Qv")).asBytes();
        if (words) {
            item.shownPhonetic = accents.phoneticOf(item.text, phoneticToIpa(item.phonetic), accent);
            if (const QByteArray british = accents.clipOf(item.text, accent); !british.isEmpty())
                item.soundForeign = british;
        }
        item.soundChinese = work.fieldByName(QStringLiteral("Sound_Chi")).asBytes();
        item.lesson = text("Lesson");
        items_.append(std::move(item));
    }
    work.first();
}

void ItemLesson::ownRecordingTaken(const OwnRecording& r) {
    const bool words = content_ == LessonContent::Words;
    if (words && r.accent) accents_.put(r.text, {r.american, r.britishClip});
    for (LessonItem& item : items_) {
        if (item.text != r.text || item.lesson != r.lesson) continue;
        if (!r.chinese.isEmpty()) item.soundChinese = r.chinese;
        if (!r.foreign.isEmpty()) item.soundForeign = r.foreign;
        if (!words) continue;
        if (item.phonetic.trimmed().isEmpty()) item.phonetic = r.phonetic;
        item.shownPhonetic = accents_.phoneticOf(item.text, phoneticToIpa(item.phonetic), accent_);
        if (const QByteArray british = accents_.clipOf(item.text, accent_); !british.isEmpty())
            item.soundForeign = british;
    }
}

}  // namespace qv::lesson
