#include "entry_voicer.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QSet>
#include <atomic>
#include <thread>
#include <vector>

#include "data/cipher.h"
#include "data/database.h"
#include "data/query.h"
#include "data/session.h"
#include "data/transaction.h"
#include "data/word_accent_table.h"
#include "media/american_ipa.h"
#include "media/clip_recipe.h"
#include "media/espeak_phonemes.h"
#include "media/pinyin.h"
#include "media/speech_error.h"
#include "media/speech_synth.h"
#include "platform/phonetic.h"

namespace qv::userlib {

namespace {

// Recording threads yield to the window's thread: on a machine with few cores a pass must never
// make the window wait for a time slice (Linux nice value per thread).
void yieldToTheWindow() {
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
}

const QString kWorkerConnection = QStringLiteral("User_Data_Voicing");
const QString kForeign = QStringLiteral("Sound_Qv");
const QString kChinese = QStringLiteral("Sound_Chi");
const QString kPhonetic = QStringLiteral("YinBiao");
}  // namespace

const QString EntryVoicer::kMarkTable = QStringLiteral("TB_NoSound");

struct EntryVoicer::Pending {
    qint64 id = 0;
    QString storedText, storedMeaning;  // enciphered, as in the table
    QString lesson, phonetic;           // as in the table; sentences have no phonetic
    QString book;
    bool needsForeign = false, needsChinese = false, needsPhonetic = false;
    // A recorded word without its accent row (voiced before the rows existed, or its typed
    // phonetic changed since).
    bool needsAccent = false;
};

EntryVoicer::EntryVoicer(data::Session& session, const QString& connection, const LibraryKind& kind,
                         const QByteArray& fieldKey, const media::ClipRecipe* recipe)
    : session_(session), connection_(connection), kind_(kind), key_(fieldKey), recipe_(recipe) {}

bool EntryVoicer::hasAccentTable() const {
    data::Query q(session_);
    q.setDatabaseName(connection_);
    q.setSqlText(QStringLiteral("select name from sqlite_master where type='table' and name=:t"));
    q.setParam(QStringLiteral("t"), QString::fromLatin1(data::kWordAccentTable));
    q.open();
    return !q.eof();
}

void EntryVoicer::ensureMarkTable() const {
    session_.database(connection_)
        .execute(QStringLiteral("create table if not exists %1 (ItemTable WideString(20), ID Integer, "
                                "Field WideString(20), Stored WideString(1000))")
                     .arg(kMarkTable));
}

QList<EntryVoicer::Pending> EntryVoicer::pending() const {
    ensureMarkTable();
    // What was tried and gave nothing, for the text it was tried with.
    QSet<QString> marked;
    {
        data::Query q(session_);
        q.setDatabaseName(connection_);
        q.setSqlText(QStringLiteral("select ID, Field, Stored from %1 where ItemTable=:t").arg(kMarkTable));
        q.setParam(QStringLiteral("t"), kind_.itemTable);
        q.open();
        for (q.first(); !q.eof(); q.next())
            marked.insert(q.field(0).asString() + '|' + q.field(1).asString() + '|' + q.field(2).asString());
    }
    data::Query q(session_);
    q.setDatabaseName(connection_);
    // Words also want a phonetic when the learner left it empty.
    const bool words = !kind_.partField.isEmpty();
    const QString noPhonetic =
        words ? QStringLiteral("(YinBiao is null or trim(YinBiao)='')") : QStringLiteral("0");
    const QString wordFields = words ? QStringLiteral("Lesson, YinBiao") : QStringLiteral("Lesson, ''");
    QString noAccent = QStringLiteral("0");
    if (words) {
        noAccent = QStringLiteral("(length(Sound_Qv)>0 and %1.DanCi is not null").arg(kind_.itemTable);
        if (hasAccentTable()) {
            // Each recorded word looks for its row: by lesson alone that reads the whole lesson's
            // rows once a word.
            session_.database(connection_)
                .execute(QStringLiteral(
                    "create index if not exists IX_WordAccent_Word on TB_WordAccent(Lesson, DanCi)"));
            noAccent += QStringLiteral(
                            " and not exists (select 1 from TB_WordAccent a where a.Lesson=%1.Lesson "
                            "and a.DanCi=%1.DanCi)")
                            .arg(kind_.itemTable);
        }
        noAccent += ')';
    }
    q.setSqlText(
        QStringLiteral("select ID, %1, %2, (Sound_Qv is null or length(Sound_Qv)=0), "
                       "(Sound_Chi is null or length(Sound_Chi)=0), %4, %5, %6, Book from %3 "
                       "where Sound_Qv is null or length(Sound_Qv)=0 or Sound_Chi is null or "
                       "length(Sound_Chi)=0 or %4 or %6 order by ID")
            .arg(kind_.foreignField, kind_.chineseField, kind_.itemTable, noPhonetic, wordFields, noAccent));
    q.open();
    QList<Pending> out;
    for (q.first(); !q.eof(); q.next()) {
        Pending p;
        p.id = q.field(0).value().toLongLong();
        p.storedText = q.field(1).asString();
        p.storedMeaning = q.field(2).asString();
        p.lesson = q.field(6).asString();
        p.phonetic = q.field(7).asString().trimmed();
        const QString id = QString::number(p.id);
        p.needsForeign =
            q.field(3).value().toBool() && !marked.contains(id + '|' + kForeign + '|' + p.storedText);
        p.needsChinese =
            q.field(4).value().toBool() && !marked.contains(id + '|' + kChinese + '|' + p.storedMeaning);
        p.needsPhonetic =
            q.field(5).value().toBool() && !marked.contains(id + '|' + kPhonetic + '|' + p.storedText);
        p.needsAccent = q.field(8).value().toBool();
        p.book = q.field(9).asString();
        if (p.needsForeign || p.needsChinese || p.needsPhonetic || p.needsAccent) out << p;
    }
    return out;
}

int EntryVoicer::pendingCount() const {
    return int(pending().size());
}

VoicingCounts EntryVoicer::run(const std::function<void(int, int)>& progress,
                               const std::function<bool()>& stop) {
    Q_ASSERT(recipe_);
    const QList<Pending> todo = pending();
    VoicingCounts counts;
    int done = 0, reported = 0;
    data::Database& db = session_.database(connection_);
    const bool words = !kind_.partField.isEmpty();
    for (int from = 0; from < todo.size(); from += kBatchEntries) {
        struct Made {
            const Pending* entry;
            QByteArray foreign, chinese;
            QString phonetic;
            bool phoneticFromBooks = false;
            // A word's second accent, made with its English recording.
            QString american{};
            QByteArray britishClip{};
            bool accentMade = false;
            bool foreignFailed = false, chineseFailed = false, phoneticFailed = false;
            bool complete() const {
                return (!entry->needsForeign || foreignFailed || !foreign.isEmpty()) &&
                       (!entry->needsChinese || chineseFailed || !chinese.isEmpty()) &&
                       (!entry->needsPhonetic || phoneticFailed || !phonetic.isEmpty()) &&
                       (!entry->needsAccent || accentMade);
            }
        };
        // A std::vector: both threads walk it, and a QList's begin() may detach (an empty one
        // allocates), which would be a write on each thread.
        std::vector<Made> made;
        bool stopped = false;
        for (int i = from; i < std::min<int>(from + kBatchEntries, int(todo.size())); ++i) {
            if (stop && stop()) {
                stopped = true;
                break;
            }
            made.push_back(Made{&todo[i], {}, {}, {}});
        }
        // The English recordings on a thread of their own beside the Chinese ones: the two
        // synthesisers work apart, so two cores make the batch in about half the time. stop is
        // asked on this thread only, before every Chinese recording; a stop leaves the rest of the
        // batch for the next pass, and what was made is still written.
        std::atomic<bool> halt{stopped};
        auto record = [&](Made& m, bool chinese) {
            const bool needed = chinese ? m.entry->needsChinese : m.entry->needsForeign;
            if (!needed) return;
            QByteArray& out = chinese ? m.chinese : m.foreign;
            try {
                out = chinese ? recipe_->chinese(data::DecipherChinese(m.entry->storedMeaning, key_))
                              : recipe_->english(data::DecipherForeign(m.entry->storedText, key_));
            } catch (const media::SpeechError&) {
                (chinese ? m.chineseFailed : m.foreignFailed) = true;
            }
        };
        // The books' own phonetic where they have the word (British, as every course word shows);
        // else the one the natural voice itself reads, in the books' notation, which matches the
        // recording the entry gets.
        auto transcribe = [&](Made& m) {
            if (!m.entry->needsPhonetic) return;
            const QString word = data::DecipherForeign(m.entry->storedText, key_);
            if (bookPhonetic_) m.phonetic = bookPhonetic_(word);
            m.phoneticFromBooks = !m.phonetic.isEmpty();
            if (m.phonetic.isEmpty()) {
                try {
                    m.phonetic = media::AmericanIpa(recipe_->synth().pronounce(word));
                } catch (const media::SpeechError&) {
                }
            }
            m.phoneticFailed = m.phonetic.isEmpty();
        };
        // The recording is American: the word's accent row carries what it says, and the British
        // voice reading the word's British transcription (one typed or from the books; the voice's
        // own American one is none).
        auto accent = [&](Made& m) {
            if (!words || (m.foreign.isEmpty() && !m.entry->needsAccent)) return;
            // A row is written even when neither reading could be made, so the word is not tried
            // again on every pass; without one the word shows and plays as it always did.
            m.accentMade = true;
            const QString word = data::DecipherForeign(m.entry->storedText, key_);
            try {
                m.american = media::AmericanIpa(recipe_->synth().pronounce(word));
            } catch (const media::SpeechError&) {
            }
            QString british;
            if (m.entry->needsPhonetic)
                british = m.phoneticFromBooks ? m.phonetic : QString();
            else if (const QString given = phoneticToIpa(m.entry->phonetic); given != m.american)
                british = given;
            // Without a British transcription a British clip would play under the American one shown,
            // so the word keeps its American recording in 英式 too, shown as 美.
            if (british.isEmpty()) return;
            try {
                m.britishClip = recipe_->make({media::BritishSpeech(british, word)}, recipe_->style().format);
            } catch (const media::SpeechError&) {
            }
        };
        std::thread english([&] {
            yieldToTheWindow();
            for (Made& m : made) {
                if (halt.load()) break;
                record(m, false);
                transcribe(m);
                accent(m);
            }
        });
        for (Made& m : made) {
            if (stop && stop()) halt = true;
            if (halt.load()) break;
            record(m, true);
        }
        english.join();
        stopped = stopped || halt.load();
        data::Transaction tx(db);
        for (const Made& m : made) {
            auto store = [&](const QString& field, const QString& textField, const QString& stored,
                             const QByteArray& clip, bool failed) {
                data::Query q(session_);
                q.setDatabaseName(connection_);
                if (failed) {
                    q.setSqlText(QStringLiteral(
                                     "insert into %1 (ItemTable, ID, Field, Stored) values (:t, :id, :f, :s)")
                                     .arg(kMarkTable));
                    q.setParam(QStringLiteral("t"), kind_.itemTable);
                    q.setParam(QStringLiteral("f"), field);
                } else {
                    if (clip.isEmpty()) return;
                    q.setSqlText(QStringLiteral("update %1 set %2=:c where ID=:id and %3=:s")
                                     .arg(kind_.itemTable, field, textField));
                    q.setParam(QStringLiteral("c"), clip);
                }
                q.setParam(QStringLiteral("id"), m.entry->id);
                q.setParam(QStringLiteral("s"), stored);
                q.execSql();
            };
            store(kForeign, kind_.foreignField, m.entry->storedText, m.foreign, m.foreignFailed);
            store(kChinese, kind_.chineseField, m.entry->storedMeaning, m.chinese, m.chineseFailed);
            if (m.accentMade)
                data::AddWordAccent(session_, connection_, m.entry->lesson,
                                    data::DecipherForeign(m.entry->storedText, key_), m.american,
                                    m.britishClip, key_);
            if (m.entry->needsPhonetic && (m.phoneticFailed || !m.phonetic.isEmpty())) {
                // Never over what the learner typed meanwhile.
                data::Query q(session_);
                q.setDatabaseName(connection_);
                q.setSqlText(
                    m.phoneticFailed
                        ? QStringLiteral("insert into %1 (ItemTable, ID, Field, Stored) values (:t, :id, "
                                         "'YinBiao', :s)")
                              .arg(kMarkTable)
                        : QStringLiteral("update %1 set YinBiao=:y where ID=:id and %2=:s and (YinBiao is "
                                         "null or trim(YinBiao)='')")
                              .arg(kind_.itemTable, kind_.foreignField));
                if (m.phoneticFailed)
                    q.setParam(QStringLiteral("t"), kind_.itemTable);
                else
                    q.setParam(QStringLiteral("y"), m.phonetic);
                q.setParam(QStringLiteral("id"), m.entry->id);
                q.setParam(QStringLiteral("s"), m.entry->storedText);
                q.execSql();
            }
            if (!m.complete())
                continue;
            else if (m.foreignFailed || m.chineseFailed)
                ++counts.unreadable;
            else
                ++counts.made;
            ++done;
        }
        tx.commit();
        if (written_) {
            QList<OwnRecording> told;
            for (const Made& m : made) {
                OwnRecording r;
                r.book = m.entry->book;
                r.lesson = m.entry->lesson;
                r.text = data::DecipherForeign(m.entry->storedText, key_);
                r.foreign = m.foreign;
                r.chinese = m.chinese;
                if (m.entry->needsPhonetic && !m.phoneticFailed) r.phonetic = m.phonetic;
                r.accent = m.accentMade;
                r.american = m.american;
                r.britishClip = m.britishClip;
                if (!r.foreign.isEmpty() || !r.chinese.isEmpty() || !r.phonetic.isEmpty() || r.accent)
                    told.append(std::move(r));
            }
            if (!told.isEmpty()) written_(told);
        }
        if (progress && done > reported) progress(done, int(todo.size()));
        reported = done;
        if (stopped) {
            counts.pending = int(todo.size()) - done;
            return counts;
        }
    }
    return counts;
}

VoicingCounts EntryVoicer::RunOnFile(const LibraryFile& file, const LibraryKind& kind,
                                     const QByteArray& fieldKey,
                                     const std::function<void(int, int)>& progress,
                                     const std::function<bool()>& stop, const BookPhonetic& bookPhonetic,
                                     const Written& written) {
    data::Session session;
    data::Database& db = session.database(kWorkerConnection);
    db.setFileName(file.path);
    db.setPassword(file.password);
    if (EntryVoicer(session, kWorkerConnection, kind, fieldKey, nullptr).pendingCount() == 0) return {};
    yieldToTheWindow();
    media::SpeechSynth synth;
    const media::PinyinConverter pinyin;
    const media::ClipRecipe recipe(synth, pinyin);
    EntryVoicer voicer(session, kWorkerConnection, kind, fieldKey, &recipe);
    voicer.setBookPhonetic(bookPhonetic);
    voicer.setWritten(written);
    return voicer.run(progress, stop);
}

}  // namespace qv::userlib
