#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "lesson/learning_record.h"
#include "lesson/lesson_session.h"
#include "lesson/review_schedule.h"
#include "lesson/word_accents.h"
#include "lesson/word_row.h"

namespace qv {
class Random;
}
namespace qv::data {
class Query;
class Session;
}  // namespace qv::data

namespace qv::words {

class UnfinishedStore;

// The lesson a word module works on: the source query on the book's TB_Word (`ABSQuery_Word_01`)
// and the in-memory work table WordTemp (`ABSQuery_Temp`) whose row order is the learning order.
class WordLessonSession : public lesson::LessonSession {
    Q_OBJECT
public:
    // `workTable` is the in-memory table's name (WordTemp, WordMiniTemp...), `sourceName` the source
    // query's object name.
    explicit WordLessonSession(data::Session& session, QObject* parent = nullptr,
                               const QString& workTable = QStringLiteral("WordTemp"),
                               const QString& sourceName = QStringLiteral("ABSQuery_Word_01"));
    ~WordLessonSession() override;

    void openBook(const AppServices& services) { openBookOf(services, QStringLiteral("Word")); }
    // The current row as the "保存单词到" menu saves it; false when there is none.
    bool currentWord(WordRecord* word) const;

    // Reads the lesson from the current book and fills the work table in learning order (shuffled
    // when `randomOrder`), ciphered fields deciphered with `wordKey`; total = the lesson's size.
    // Returns the order the lesson's records were put in (1-based record numbers).
    QList<int> load(bool randomOrder, Random& random, const QByteArray& wordKey);
    // Fills the work table with today's review (each word from its own book, in the order given);
    // total = the words found. Returns their order (1-based, as they stand).
    QList<int> loadReview(const AppServices& services, const QList<lesson::DueItem>& due);
    // The current row's own book, unit and lesson (today's review mixes books).
    lesson::RecordPlace rowPlace() const;
    // Up to `count` words of the book's other lessons, deciphered (distractors for a tiny lesson).
    QList<lesson::WordRow> otherWords(int count, const QByteArray& wordKey) const;
    // Takes the work table saved by `store`, total = the lesson's size it was saved from; false (and
    // nothing changed) when it could not be read.
    bool restore(UnfinishedStore& store);

    // The accents of the work table's words, each from its own row's book and lesson (a restored
    // table may hold today's review of several books); load() reads them itself, a restored table
    // asks for them.
    void loadAccents(const AppServices& services);
    // Where the chosen accent is read from, at every clip and every display (the settings dialog
    // may change it while a lesson is open); American when never set.
    void setAccentSource(std::function<Accent()> source) { accentSource_ = std::move(source); }
    Accent accent() const { return accentSource_ ? accentSource_() : Accent::American; }
    // The foreign clip in the chosen accent: the word's British recording when 英式 is chosen and
    // the book has one, else the row's own.
    QByteArray clip(ClipKind kind) const override;
    // A word's phonetic as it is shown beside its recording (`stored` is the row's YinBiao).
    QString phoneticText(const QString& word, const QString& stored) const;
    QString phoneticOf(const lesson::WordRow& row) const;

    lesson::WordRow row() const;
    // GD_Flag = "1" on the current row (the word has been read after).
    void markRead();
    // Every row of the work table has been read after.
    bool allRead() const;
    // Every non-null DanCi in table order.
    QStringList words() const;

protected:
    void ownRecordingTaken(const OwnRecording& recording) override;

private:
    QString workTable_;
    lesson::WordAccents accents_;
    std::function<Accent()> accentSource_;
};

}  // namespace qv::words
