#pragma once

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "library_kind.h"

namespace qv::data {
class Session;
class Database;
class SqliteStatement;
class WriteAheadScope;
}  // namespace qv::data

namespace qv::userlib {

// One word or sentence of the library, deciphered. partOfSpeech and phonetic are empty for
// sentences. ownPhonetic: the learner typed the phonetic (kept when the word changes); otherwise it
// came from the word books, the voice or a saved course word, and goes when the word changes.
struct LibraryEntry {
    qint64 id = 0;
    QString text;
    QString partOfSpeech;
    QString meaning;
    QString phonetic{};
    bool ownPhonetic = false;
};

// An entry appended by a batch, with the group it goes into.
struct FiledEntry {
    QString group;
    LibraryEntry entry;
};

// A batch's entries made ready to insert (UserLibraryStore::prepare, which any thread may call):
// each entry's enciphered text, enciphered meaning and part of speech one after another in one
// buffer, and the groups the entries go into, as runs of entries in order.
struct PreparedBatch {
    QByteArray fields;
    std::vector<qsizetype> ends;  // where each field ends, three an entry
    struct Run {
        QString group;
        int entries = 0;
    };
    std::vector<Run> groups;

    int entries() const { return int(ends.size() / 3); }
    // Keeps the buffers' room for the next batch.
    void clear() {
        fields.resize(0);
        ends.clear();
        groups.clear();
    }
};

// The outcome of a unit or group name the learner typed.
enum class NameResult { Done, Empty, Exists, Unchanged };

class UserLibraryStore;

// Many batches in a row (an import), from UserLibraryStore::bulkWrites(): the connection writes
// through a write-ahead log and the batches' insert statements are prepared once, until it ends.
class BulkWrites {
public:
    explicit BulkWrites(UserLibraryStore& store);
    ~BulkWrites();
    BulkWrites(const BulkWrites&) = delete;
    BulkWrites& operator=(const BulkWrites&) = delete;

private:
    UserLibraryStore& store_;
    std::unique_ptr<data::WriteAheadScope> log_;
};

// The learner's own library in User_Data: units, groups (full name = unit name + the group's own
// name) and entries, with the enciphered fields. Every value reaches SQL as a bound parameter;
// every change of more than one row is one transaction. Engine errors throw data::DbError and
// leave the library as it was.
class UserLibraryStore {
public:
    UserLibraryStore(data::Session& session, const LibraryKind& kind, const QByteArray& fieldKey,
                     const QString& connection);
    ~UserLibraryStore();

    const LibraryKind& kind() const { return kind_; }

    QStringList units() const;
    QStringList groups(const QString& unit) const;
    bool groupExists(const QString& fullName) const;
    QList<LibraryEntry> entries(const QString& group) const;
    int entryCount(const QString& group) const;
    // Entries in all the unit's groups.
    int unitEntryCount(const QString& unit) const;

    // Names are trimmed here; a name already in use anywhere in the library is refused, since a
    // group is found by its full name alone.
    NameResult addUnit(const QString& name);
    NameResult renameUnit(const QString& unit, const QString& newName);
    void removeUnit(const QString& unit);
    NameResult addGroup(const QString& unit, const QString& ownName);
    NameResult renameGroup(const QString& unit, const QString& group, const QString& newOwnName);
    // Deletes the group's entries; the group itself goes only when its unit has another one.
    // True when the group was removed.
    bool clearGroup(const QString& unit, const QString& group);
    // The unit and its first group for a library that has none ("我的单词", "我的单词第1组").
    void ensureFirstGroup();

    bool hasDuplicate(const QString& group, const QString& text) const;
    // A phonetic given with the entry is the learner's own; an empty one is filled by the voicing.
    qint64 addEntry(const QString& unit, const QString& group, const LibraryEntry& entry);
    // phoneticTyped: the learner changed the phonetic field, and entry.phonetic is what it holds
    // now (empty: to be filled again). Otherwise the stored phonetic stays, unless the word changed
    // and the phonetic is not the learner's own.
    void updateEntry(const LibraryEntry& entry, bool phoneticTyped = false);
    void removeEntry(qint64 id);

    // Appends entries of unit as one transaction, in order and as given (no trimming); a group
    // named there that the library lacks is added to the catalogue first, in order of first use.
    // On a failure nothing of the batch stays.
    void appendBatch(const QString& unit, const QList<FiledEntry>& batch);
    // The same for entries prepared beforehand, whose groups are given as runs.
    void appendBatch(const QString& unit, const PreparedBatch& batch);
    // Adds the entry's fields to batch (not its group). Reads only what the store was made with,
    // so a thread of its own may prepare the next batch while this one is written.
    void prepare(PreparedBatch& batch, const LibraryEntry& entry) const;
    // For many batches in a row: the connection writes through a write-ahead log until the
    // returned scope ends (see data::WriteAheadScope), which may wait for other readers of the file.
    std::unique_ptr<BulkWrites> bulkWrites();

    // Notes the phonetics the learner typed, with the text typed: the stored columns stay as other
    // readers of the library know them.
    static const QString kOwnPhoneticTable;

    // The trimmed name; what the frame shows after a rename.
    static QString firstGroupName(const QString& unit) { return unit + QStringLiteral("第1组"); }
    QString encipherText(const QString& text) const;
    QString encipherMeaning(const QString& text) const;

private:
    using Params = QMap<QString, QVariant>;
    QList<QVariantList> select(const QString& sql, const Params& params) const;
    void exec(const QString& sql, const Params& params) const;
    bool unitExists(const QString& unit) const;
    // Groups are looked up by name for every new group of an import; without an index each look-up
    // reads the whole lesson table and an import of many groups slows down quadratically.
    void indexGroups() const;
    bool ensureOwnPhoneticTable() const;
    void noteOwnPhonetic(qint64 id, const QString& phonetic) const;
    // Drops the accent row of entry `id`'s word unless `keptText` (enciphered) is still its text or
    // another entry of the lesson says the same word.
    void dropWordAccent(qint64 id, const QString& keptText = QString()) const;
    // A word group's accent rows (TB_WordAccent, by group name and word) under its new name, or
    // gone with it when newLesson is empty. The own phonetics' notes go by entry ID and stay.
    void moveWordAccents(const QString& lesson, const QString& newLesson) const;
    bool hasWordAccents() const;
    data::Database& database() const;

    friend class BulkWrites;
    // appendBatch's insert statements of a bulk scope: one for a whole chunk of rows, one for a
    // shorter last chunk, prepared on handle.
    struct Inserts;
    std::unique_ptr<Inserts> inserts_;
    bool bulk_ = false;

    data::Session& session_;
    LibraryKind kind_;
    QByteArray key_;
    QString connection_;
    mutable bool groupsIndexed_ = false;
    mutable bool ownPhoneticTable_ = false;
};

}  // namespace qv::userlib
