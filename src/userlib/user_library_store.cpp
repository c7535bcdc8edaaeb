/*
 * Keeps the learner's units, groups and entries in SQLite tables whose names come from kind_, so
 * the same code serves word and sentence libraries; a non-empty partField marks the word kind.
 * Text and meaning are enciphered before they are written or compared, and entries() deciphers
 * them again. A group is identified by its full name, the unit name followed by the typed name, so
 * renaming a unit rewrites its groups and their entries. Word entries also have side rows, the
 * typed-phonetic notes and TB_WordAccent, which have to change in the same transaction as the
 * entry. Imports take a separate path: prepare() packs entries into one buffer and appendBatch()
 * inserts them many rows at a time, reusing its statements while a BulkWrites object lives.
 */
#include "user_library_store.h"

#include "data/cipher.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "data/sqlite_statement.h"
#include "data/transaction.h"
#include "data/write_ahead.h"

namespace qv::userlib {

// The insert statements appendBatch() reuses. whole takes a full kRowsPerInsert rows, and rest
// takes the shorter tail and fits only restRows rows. Both belong to the connection in handle and
// are useless on another one.
struct UserLibraryStore::Inserts {
    sqlite3* handle = nullptr;
    std::unique_ptr<data::SqliteStatement> whole, rest;
    int restRows = 0;
};

// One row per entry whose phonetic the learner typed, holding a copy of that phonetic. The copy is
// what lets a later, different YinBiao be told from the typed one.
const QString UserLibraryStore::kOwnPhoneticTable = QStringLiteral("TB_OwnPhonetic");

UserLibraryStore::UserLibraryStore(data::Session& session, const LibraryKind& kind,
                                   const QByteArray& fieldKey, const QString& connection)
    : session_(session), kind_(kind), key_(fieldKey), connection_(connection) {}

// Defined here because Inserts is complete only in this file, and destroying the pointer to it
// needs the full type.
UserLibraryStore::~UserLibraryStore() = default;

data::Database& UserLibraryStore::database() const {
    return session_.database(connection_);
}

// Copies the whole result into memory, so the query is finished before the caller runs its next
// statement; several callers change the very table they have just read. Values go through params,
// and only table and field names are joined into the SQL.
QList<QVariantList> UserLibraryStore::select(const QString& sql, const Params& params) const {
    data::Query q(session_);
    q.setDatabaseName(connection_);
    q.setSqlText(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QList<QVariantList> rows;
    for (q.first(); !q.eof(); q.next()) {
        QVariantList row;
        for (int i = 0; i < q.fieldCount(); ++i) row << q.field(i).value();
        rows << row;
    }
    return rows;
}

// Opens no transaction itself: methods that issue several statements open one around the calls. A
// failure arrives as data::DbError, which indexGroups() and ensureOwnPhoneticTable() catch so that
// the library stays usable.
void UserLibraryStore::exec(const QString& sql, const Params& params) const {
    data::Query q(session_);
    q.setDatabaseName(connection_);
    q.setSqlText(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.execSql();
}

// The same text must encipher to the same string each time under one key, because hasDuplicate()
// and updateEntry() compare enciphered values inside SQL.
QString UserLibraryStore::encipherText(const QString& text) const {
    return data::EncipherForeign(text, key_);
}

QString UserLibraryStore::encipherMeaning(const QString& text) const {
    return data::EncipherChinese(text, key_);
}

// Limited to this kind's book and ordered by ID. unitExists() looks across books, so a name can be
// taken without appearing in this list.
QStringList UserLibraryStore::units() const {
    QStringList out;
    for (const QVariantList& r :
         select("select Unit From " + kind_.unitTable + " Where Book=:dept1 Order by ID",
                {{"dept1", kind_.book}}))
        out << r[0].toString();
    return out;
}

QStringList UserLibraryStore::groups(const QString& unit) const {
    QStringList out;
    for (const QVariantList& r : select(
             "select Lesson From " + kind_.lessonTable + " Where Unit=:dept1 Order by ID", {{"dept1", unit}}))
        out << r[0].toString();
    return out;
}

void UserLibraryStore::indexGroups() const {
    if (groupsIndexed_) return;
    // Set before the attempt, so an index that could not be made is not tried again on each later
    // lookup.
    groupsIndexed_ = true;
    // Made in the learner's own library only; it changes no row, and a library that cannot take
    // it (read-only) is still read, just more slowly.
    try {
        exec("create index if not exists IX_" + kind_.lessonTable + "_Lesson on " + kind_.lessonTable +
                 " (Lesson)",
             {});
    } catch (const data::DbError& e) {
        qWarning("The group index of %s is not made: %s", qPrintable(kind_.lessonTable),
                 qPrintable(e.detail()));
    }
}

// Searches the whole table, not one unit, since entries and accents are matched by the full name
// alone. Unit "A" with group "BC" and unit "AB" with group "C" both give "ABC", so the second is
// refused.
bool UserLibraryStore::groupExists(const QString& fullName) const {
    indexGroups();
    return !select("select ID From " + kind_.lessonTable + " Where Lesson=:dept1", {{"dept1", fullName}})
                .isEmpty();
}

bool UserLibraryStore::unitExists(const QString& unit) const {
    return !select("select ID From " + kind_.unitTable + " Where Unit=:dept1", {{"dept1", unit}}).isEmpty();
}

// Answers false for sentence kinds, which have no phonetic. Success is remembered, but a failure
// is not, so the next call tries again.
bool UserLibraryStore::ensureOwnPhoneticTable() const {
    if (ownPhoneticTable_ || kind_.partField.isEmpty()) return ownPhoneticTable_;
    // A library that cannot take the table (read-only) is still read, with no phonetic its own.
    try {
        exec("create table if not exists " + kOwnPhoneticTable + " (ID Integer, YinBiao WideString(200))",
             {});
        ownPhoneticTable_ = true;
    } catch (const data::DbError& e) {
        qWarning("%s is not made: %s", qPrintable(kOwnPhoneticTable), qPrintable(e.detail()));
    }
    return ownPhoneticTable_;
}

// Deleting first keeps at most one note per entry, and an empty phonetic leaves none. It opens no
// transaction, so call it inside the one that writes the entry.
void UserLibraryStore::noteOwnPhonetic(qint64 id, const QString& phonetic) const {
    ensureOwnPhoneticTable();
    exec("delete from " + kOwnPhoneticTable + " Where ID=:id", {{"id", id}});
    if (!phonetic.isEmpty())
        exec("insert into " + kOwnPhoneticTable + " (ID, YinBiao) values (:id, :y)",
             {{"id", id}, {"y", phonetic}});
}

// Both kinds read the same six columns: a sentence library selects constants for the part of
// speech, the phonetic and the own flag, so the indexes 0 to 5 below hold for either.
QList<LibraryEntry> UserLibraryStore::entries(const QString& group) const {
    const bool words = !kind_.partField.isEmpty();
    const bool notes = ensureOwnPhoneticTable();
    // A note counts only while the phonetic is still the one typed.
    const QString part = words ? kind_.partField : QStringLiteral("''");
    const QString phonetic = words ? QStringLiteral("YinBiao") : QStringLiteral("''");
    // Compares the note with the current YinBiao. If the learner typed "abc" and the field now
    // holds "abd", the note no longer matches and the entry is not marked as the learner's own.
    const QString own = notes ? "exists (select 1 from " + kOwnPhoneticTable +
                                    " o where o.ID=" + kind_.itemTable +
                                    ".ID and o.YinBiao=" + kind_.itemTable + ".YinBiao)"
                              : QStringLiteral("0");
    QList<LibraryEntry> out;
    for (const QVariantList& r :
         select("select ID, " + kind_.foreignField + ", " + part + ", " + kind_.chineseField + ", " +
                    phonetic + ", " + own + " From " + kind_.itemTable + " Where Lesson=:dept1 Order by ID",
                {{"dept1", group}})) {
        LibraryEntry e;
        e.id = r[0].toLongLong();
        // A null field is not deciphered: the entry shows it empty.
        e.text = r[1].isNull() ? QString() : data::DecipherForeign(r[1].toString(), key_);
        e.partOfSpeech = r[2].toString();
        e.meaning = r[3].isNull() ? QString() : data::DecipherChinese(r[3].toString(), key_);
        e.phonetic = r[4].toString().trimmed();
        e.ownPhonetic = r[5].toBool();
        out << e;
    }
    return out;
}

// value(0) gives a default when the row or column is absent, so the result falls back to 0 instead
// of failing on an index.
int UserLibraryStore::entryCount(const QString& group) const {
    return select("select count(*) From " + kind_.itemTable + " Where Lesson=:dept1", {{"dept1", group}})
        .value(0)
        .value(0)
        .toInt();
}

// Counts by the Unit column, so entries whose group is not in the catalogue are included, just as
// removeUnit() would delete them.
int UserLibraryStore::unitEntryCount(const QString& unit) const {
    return select("select count(*) From " + kind_.itemTable + " Where Unit=:dept1", {{"dept1", unit}})
        .value(0)
        .value(0)
        .toInt();
}

// A unit is created together with its first group, in one transaction. Both names are checked
// beforehand, so a clash on either one writes nothing.
NameResult UserLibraryStore::addUnit(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return NameResult::Empty;
    if (unitExists(name) || groupExists(firstGroupName(name))) return NameResult::Exists;
    data::Transaction tx(database());
    exec("insert into " + kind_.unitTable + " (Book, Unit) values (:b, :u)",
         {{"b", kind_.book}, {"u", name}});
    exec("insert into " + kind_.lessonTable + " (Book, Unit, Lesson) values (:b, :u, :l)",
         {{"b", kind_.book}, {"u", name}, {"l", firstGroupName(name)}});
    tx.commit();
    return NameResult::Done;
}

namespace {

// A group's full name under a renamed unit: the old unit name in front is replaced. A group name
// that does not start with it (made elsewhere) gets the new name put in front.
QString renamedGroup(const QString& group, const QString& oldUnit, const QString& newUnit) {
    // Renaming unit "Animals" to "Pets" turns "Animals1" into "Pets1", while a group called
    // "Extra" becomes "PetsExtra".
    return newUnit + (group.startsWith(oldUnit) ? group.mid(oldUnit.size()) : group);
}

}  // namespace

// All refusals come before the transaction, so a rename that cannot be completed for every listed
// group changes nothing.
NameResult UserLibraryStore::renameUnit(const QString& unit, const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return NameResult::Empty;
    if (name == unit) return NameResult::Unchanged;
    if (unitExists(name)) return NameResult::Exists;
    // Read before any update, because the loop below changes the Unit column that groups() selects
    // on.
    const QStringList old = groups(unit);
    // The unit's own groups count as well. If unit "A" holds "A1" and "AB1", renaming it to "AB"
    // would turn "A1" into "AB1", which is taken, so the whole rename is refused.
    for (const QString& g : old)
        if (groupExists(renamedGroup(g, unit, name))) return NameResult::Exists;
    data::Transaction tx(database());
    for (const QString& g : old) {
        const Params p{{"u", name}, {"l", renamedGroup(g, unit, name)}, {"old", g}, {"oldu", unit}};
        exec("update " + kind_.itemTable + " set Unit=:u, Lesson=:l Where Unit=:oldu and Lesson=:old", p);
        exec("update " + kind_.lessonTable + " set Unit=:u, Lesson=:l Where Unit=:oldu and Lesson=:old", p);
        // Accent rows carry only the group's full name and the word, with no link to the entry's
        // ID, so they have to be renamed along with the group.
        moveWordAccents(g, renamedGroup(g, unit, name));
    }
    // Entries filed under the unit in a group the catalogue does not list follow the unit too.
    exec("update " + kind_.itemTable + " set Unit=:u Where Unit=:oldu", {{"u", name}, {"oldu", unit}});
    exec("update " + kind_.unitTable + " set Unit=:u Where Unit=:oldu and Book=:b",
         {{"u", name}, {"oldu", unit}, {"b", kind_.book}});
    tx.commit();
    return NameResult::Done;
}

void UserLibraryStore::removeUnit(const QString& unit) {
    data::Transaction tx(database());
    // The groups are listed from the catalogue, so this has to run before the catalogue rows are
    // deleted below.
    for (const QString& g : groups(unit)) moveWordAccents(g, QString());
    // The notes hold only entry IDs and are found through the entries, so they must go first;
    // after the entries are deleted the subquery would match nothing.
    if (ensureOwnPhoneticTable())
        exec("delete from " + kOwnPhoneticTable + " Where ID in (select ID from " + kind_.itemTable +
                 " Where Unit=:u)",
             {{"u", unit}});
    exec("delete from " + kind_.itemTable + " Where Unit=:u", {{"u", unit}});
    exec("delete from " + kind_.lessonTable + " Where Unit=:u", {{"u", unit}});
    exec("delete from " + kind_.unitTable + " Where Unit=:u", {{"u", unit}});
    tx.commit();
}

// The stored name is the unit name plus the trimmed text: typing " 2 " in unit "Animals" creates
// "Animals2". Callers therefore get full names back from groups(), not what was typed.
NameResult UserLibraryStore::addGroup(const QString& unit, const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return NameResult::Empty;
    if (groupExists(unit + name)) return NameResult::Exists;
    exec("insert into " + kind_.lessonTable + " (Book, Unit, Lesson) values (:b, :u, :l)",
         {{"b", kind_.book}, {"u", unit}, {"l", unit + name}});
    return NameResult::Done;
}

NameResult UserLibraryStore::renameGroup(const QString& unit, const QString& group, const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return NameResult::Empty;
    const QString full = unit + name;
    // Has to come before the groupExists() test, which would find the group itself and report a
    // clash.
    if (full == group) return NameResult::Unchanged;
    if (groupExists(full)) return NameResult::Exists;
    data::Transaction tx(database());
    exec("update " + kind_.itemTable + " set Lesson=:l Where Lesson=:old", {{"l", full}, {"old", group}});
    exec("update " + kind_.lessonTable + " set Lesson=:l Where Lesson=:old", {{"l", full}, {"old", group}});
    moveWordAccents(group, full);
    tx.commit();
    return NameResult::Done;
}

// Deletes the group's entries, and the group too unless it is the unit's last one, which stays as
// an empty group. The result tells the caller which happened: true when the group itself is gone.
bool UserLibraryStore::clearGroup(const QString& unit, const QString& group) {
    const bool removeIt = groups(unit).size() > 1;
    data::Transaction tx(database());
    // As in removeUnit(), the notes are found through the entries and must be deleted before them.
    if (ensureOwnPhoneticTable())
        exec("delete from " + kOwnPhoneticTable + " Where ID in (select ID from " + kind_.itemTable +
                 " Where Lesson=:l)",
             {{"l", group}});
    exec("delete from " + kind_.itemTable + " Where Lesson=:l", {{"l", group}});
    moveWordAccents(group, QString());
    if (removeIt)
        exec("delete from " + kind_.lessonTable + " Where Lesson=:l and Unit=:u",
             {{"l", group}, {"u", unit}});
    tx.commit();
    return removeIt;
}

// Leaves the library with at least one unit, and its first unit with at least one group. Other
// units without groups are left as they are. In an empty library the names tried are the default,
// then the default with 2, 3 and so on; the loop makes the same two tests as addUnit(), which can
// then accept the name.
void UserLibraryStore::ensureFirstGroup() {
    QStringList all = units();
    if (all.isEmpty()) {
        QString name = kind_.defaultUnit;
        // A stray catalogue row of the same name elsewhere must not be merged with.
        for (int n = 2; unitExists(name) || groupExists(firstGroupName(name)); ++n)
            name = kind_.defaultUnit + QString::number(n);
        addUnit(name);
        return;
    }
    if (groups(all.first()).isEmpty())
        exec("insert into " + kind_.lessonTable + " (Book, Unit, Lesson) values (:b, :u, :l)",
             {{"b", kind_.book}, {"u", all.first()}, {"l", firstGroupName(all.first())}});
}

// Compares only the text, in its enciphered form, and only within one group: the same text with
// another meaning counts as a duplicate, the same text in another group does not.
bool UserLibraryStore::hasDuplicate(const QString& group, const QString& text) const {
    return !select("select ID From " + kind_.itemTable + " Where (Lesson=:dept1) and (" + kind_.foreignField +
                       "=:dept2)",
                   {{"dept1", group}, {"dept2", encipherText(text)}})
                .isEmpty();
}

qint64 UserLibraryStore::addEntry(const QString& unit, const QString& group, const LibraryEntry& e) {
    data::Transaction tx(database());
    Params p{{"t", encipherText(e.text)},
             {"m", encipherMeaning(e.meaning)},
             {"b", kind_.book},
             {"u", unit},
             {"l", group}};
    if (kind_.partField.isEmpty()) {
        exec("insert into " + kind_.itemTable + " (" + kind_.foreignField + ", " + kind_.chineseField +
                 ", Book, Unit, Lesson) values (:t, :m, :b, :u, :l)",
             p);
    } else {
        p.insert("p", e.partOfSpeech);
        // An empty phonetic is stored as null, so the entry counts as having none.
        p.insert("y", e.phonetic.isEmpty() ? QVariant() : QVariant(e.phonetic));
        exec("insert into " + kind_.itemTable + " (" + kind_.foreignField + ", " + kind_.partField + ", " +
                 kind_.chineseField + ", YinBiao, Book, Unit, Lesson) values (:t, :p, :m, :y, :b, :u, :l)",
             p);
    }
    // Read inside the transaction that made the insert, so no other connection's row can come in
    // between. It relies on a new row taking the highest ID in the table.
    const qint64 id = select("select max(ID) From " + kind_.itemTable, {}).value(0).value(0).toLongLong();
    if (!kind_.partField.isEmpty()) noteOwnPhonetic(id, e.phonetic);
    tx.commit();
    return id;
}

// Rewrites the entry and drops whatever was derived from its old content. When only the meaning
// changes, the text comparison holds and Sound_Qv stays, while Sound_Chi becomes null.
// phoneticTyped says whether e.phonetic is the learner's input; when false, e.phonetic is ignored
// and the stored one is kept or cleared by the rules below.
void UserLibraryStore::updateEntry(const LibraryEntry& e, bool phoneticTyped) {
    Params p{{"t", encipherText(e.text)}, {"m", encipherMeaning(e.meaning)}, {"id", e.id}};
    // A changed text loses the recording of the old one (SET reads the row as it was), so the
    // entry's recordings are made again for what it says now.
    QString set = kind_.foreignField + "=:t, " + kind_.chineseField + "=:m, Sound_Qv=case when " +
                  kind_.foreignField + "=:t then Sound_Qv end, Sound_Chi=case when " + kind_.chineseField +
                  "=:m then Sound_Chi end";
    const bool words = !kind_.partField.isEmpty();
    if (words) {
        set += ", " + kind_.partField + "=:p";
        p.insert("p", e.partOfSpeech);
        if (phoneticTyped) {
            set += ", YinBiao=:y";
            p.insert("y", e.phonetic.isEmpty() ? QVariant() : QVariant(e.phonetic));
        } else if (ensureOwnPhoneticTable()) {
            // A phonetic that was filled for the old word goes with it and is filled again for the
            // new one; the learner's own stays.
            set += ", YinBiao=case when " + kind_.foreignField + "=:t or exists (select 1 from " +
                   kOwnPhoneticTable + " o where o.ID=:id and o.YinBiao=" + kind_.itemTable +
                   ".YinBiao) then YinBiao end";
        } else {
            // Without the notes table a typed phonetic cannot be told from a filled one, so the
            // stored one survives only if the text is unchanged.
            set += ", YinBiao=case when " + kind_.foreignField + "=:t then YinBiao end";
        }
    }
    data::Transaction tx(database());
    // A new typed phonetic is a new British transcription: the word's row goes, and the voicing
    // makes it again with the British voice reading what was typed.
    if (words && phoneticTyped && hasWordAccents())
        exec("delete from TB_WordAccent where exists (select 1 from " + kind_.itemTable +
                 " w where w.ID=:id and w.Lesson=TB_WordAccent.Lesson and w.DanCi=TB_WordAccent.DanCi)",
             {{"id", e.id}});
    else if (words)
        dropWordAccent(e.id, p.value("t").toString());
    // Runs after the accent deletes, because they find their row through the stored text that this
    // statement replaces.
    exec("update " + kind_.itemTable + " set " + set + " Where ID=:id", p);
    // Only a typed phonetic touches the note. Otherwise the existing note stays and goes on
    // matching for as long as YinBiao keeps its value.
    if (words && phoneticTyped) noteOwnPhonetic(e.id, e.phonetic);
    tx.commit();
}

void UserLibraryStore::removeEntry(qint64 id) {
    data::Transaction tx(database());
    // Finds the accent row through the entry's group and text, so the entry must still exist at
    // this point.
    if (!kind_.partField.isEmpty()) dropWordAccent(id);
    exec("delete from " + kind_.itemTable + " Where ID=:id", {{"id", id}});
    if (ensureOwnPhoneticTable()) exec("delete from " + kOwnPhoneticTable + " Where ID=:id", {{"id", id}});
    tx.commit();
}

// TB_WordAccent may be absent, so each use of it is guarded by this test. The answer is not
// cached, so a table created later is noticed. Sentence kinds return false without a query.
bool UserLibraryStore::hasWordAccents() const {
    return !kind_.partField.isEmpty() &&
           !select("select name from sqlite_master where type='table' and name='TB_WordAccent'", {})
                .isEmpty();
}

// An empty newLesson means delete the rows instead of moving them. The two names must differ,
// since rows under the new name are cleared first and would otherwise be the very rows to move;
// the rename methods return Unchanged before that can happen.
void UserLibraryStore::moveWordAccents(const QString& lesson, const QString& newLesson) const {
    if (!hasWordAccents()) return;
    // Rows left under the new name by a group deleted before this table was cleaned with it would
    // stand beside the moved ones.
    if (!newLesson.isEmpty()) exec("delete from TB_WordAccent where Lesson=:l", {{"l", newLesson}});
    if (newLesson.isEmpty())
        exec("delete from TB_WordAccent where Lesson=:old", {{"old", lesson}});
    else
        exec("update TB_WordAccent set Lesson=:l where Lesson=:old", {{"l", newLesson}, {"old", lesson}});
}

// Drops the accent row of one word. keptText is the enciphered text the entry is about to have: if
// it equals the stored text the row stays, and a null one, as when an entry is removed, drops it
// whatever the text.
void UserLibraryStore::dropWordAccent(qint64 id, const QString& keptText) const {
    if (!hasWordAccents()) return;
    // Words with the same text in one group share an accent row. With two such entries, removing
    // the first keeps the row because the other still matches, and removing the second deletes it.
    exec(
        "delete from TB_WordAccent where exists (select 1 from TB_Word w where w.ID=:id and "
        "w.Lesson=TB_WordAccent.Lesson and w.DanCi=TB_WordAccent.DanCi and (:t is null or w.DanCi<>:t)) and "
        "not exists "
        "(select 1 from TB_Word o where o.ID<>:id and o.Lesson=TB_WordAccent.Lesson and "
        "o.DanCi=TB_WordAccent.DanCi)",
        {{"id", id}, {"t", keptText.isNull() ? QVariant() : QVariant(keptText)}});
}

namespace {

// Rows one insert statement of a batch takes: the statement's own work (the table and its index
// opened, the ID sequence read and written back) is done once for them all rather than once a
// row. Up to four parameters a row keep it under the engine's 999.
constexpr int kRowsPerInsert = 100;

// UTF-8 of text appended to out; an ASCII text (a part of speech) without a buffer of its own.
void appendUtf8(QByteArray& out, const QString& text) {
    // This pass only looks and appends nothing, so when a non-ASCII character turns up the whole
    // text can still be converted in one go.
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            out.append(text.toUtf8());
            return;
        }
    for (const QChar c : text) out.append(char(c.unicode()));
}

}  // namespace

// Adds three fields to the shared buffer and records where each ends. Fields of 10, 20 and 0 bytes
// in an empty batch give the ends 10, 30, 30. The part of speech is recorded even when empty,
// since appendBatch() finds entry i at field 3*i. It uses the key but no database, and it leaves
// the batch's groups to the caller.
void UserLibraryStore::prepare(PreparedBatch& batch, const LibraryEntry& entry) const {
    data::AppendEncipheredForeign(batch.fields, entry.text, key_);
    batch.ends.push_back(batch.fields.size());
    data::AppendEncipheredChinese(batch.fields, entry.meaning, key_);
    batch.ends.push_back(batch.fields.size());
    appendUtf8(batch.fields, entry.partOfSpeech);
    batch.ends.push_back(batch.fields.size());
}

void UserLibraryStore::appendBatch(const QString& unit, const QList<FiledEntry>& batch) {
    PreparedBatch prepared;
    for (const FiledEntry& f : batch) {
        prepare(prepared, f.entry);
        // Only neighbouring entries are joined: groups A, A, B, A give the runs A 2, B 1, A 1,
        // which keeps the entries in their given order.
        if (prepared.groups.empty() || prepared.groups.back().group != f.group)
            prepared.groups.push_back({f.group, 0});
        ++prepared.groups.back().entries;
    }
    appendBatch(unit, prepared);
}

// Inserts a prepared batch in one transaction, adding catalogue rows for groups not seen before.
// The entry counts of the runs must follow the order of the entries in the buffer, because that is
// the only link between an entry and its group.
void UserLibraryStore::appendBatch(const QString& unit, const PreparedBatch& batch) {
    const int total = batch.entries();
    if (total == 0) return;
    const bool withPart = !kind_.partField.isEmpty();
    // ?1 the book, ?2 the unit; then per row its text, meaning, group (and part of speech).
    const int perRow = withPart ? 4 : 3;
    auto insertText = [&](int rows) {
        QString sql = QStringLiteral("insert into %1 (%2, %3, Lesson%4, Book, Unit) values ")
                          .arg(kind_.itemTable, kind_.foreignField, kind_.chineseField,
                               withPart ? QStringLiteral(", ") + kind_.partField : QString());
        // With a part of speech, row 0 takes ?3 to ?6 and row 1 takes ?7 to ?10, while ?1 and ?2
        // are shared by all rows. A full statement of 100 rows then uses 2 + 100 * 4 = 402
        // parameters.
        for (int r = 0, p = 3; r < rows; ++r, p += perRow) {
            if (r > 0) sql += QLatin1Char(',');
            sql += QStringLiteral("(?%1,?%2,?%3").arg(p).arg(p + 1).arg(p + 2);
            if (withPart) sql += QStringLiteral(",?%1").arg(p + 3);
            sql += QStringLiteral(",?1,?2)");
        }
        return sql;
    };
    data::Database& db = database();
    data::Transaction tx(db);
    // New groups go into the catalogue in order of first use, before their entries.
    std::vector<QByteArray> groupNames;
    groupNames.reserve(batch.groups.size());
    for (const PreparedBatch::Run& run : batch.groups) {
        // groupNames has one element per run handled so far, so its size less one is the index of
        // the previous run. A run repeating that group reuses the name and skips the lookup.
        if (!groupNames.empty() && run.group == batch.groups[groupNames.size() - 1].group) {
            groupNames.push_back(groupNames.back());
            continue;
        }
        // A group that returns later in the batch is found here, because the row inserted for its
        // first run is already visible inside the transaction.
        if (!groupExists(run.group))
            exec("insert into " + kind_.lessonTable + " (Book, Unit, Lesson) values (:b, :u, :l)",
                 {{"b", kind_.book}, {"u", unit}, {"l", run.group}});
        // The UTF-8 bytes stay in groupNames until the method ends, so the pointers bound below
        // remain valid through each step.
        groupNames.push_back(run.group.toUtf8());
    }
    const QByteArray book = kind_.book.toUtf8(), unitName = unit.toUtf8();
    // The statements are prepared once for the batch, or once for all the batches of a bulk scope
    // on this connection (preparing a hundred rows' insert costs as much as running it).
    Inserts local;
    // Inside a bulk scope the statements live in inserts_, created on first use, and survive to
    // the next batch; otherwise they are local and go when the method returns.
    Inserts& inserts = bulk_ ? (inserts_ ? *inserts_ : *(inserts_ = std::make_unique<Inserts>())) : local;
    // Statements work only on the connection that prepared them, so a different handle discards
    // both. A new Inserts has a null handle and passes through here too.
    if (inserts.handle != db.handle()) {
        inserts = Inserts();
        inserts.handle = db.handle();
    }
    const char* fields = batch.fields.constData();
    const QByteArray noGroup("");
    size_t run = 0;
    // A batch without runs is treated as one run covering all its entries, and each is then stored
    // with an empty group name.
    int leftInRun = batch.groups.empty() ? total : batch.groups[0].entries;
    for (int start = 0; start < total; start += kRowsPerInsert) {
        const int rows = std::min(kRowsPerInsert, total - start);
        // A total of 250 runs whole twice and rest once with 50 rows. A following batch of 250
        // reuses both, while one of 230 has to prepare rest again for 30 rows.
        std::unique_ptr<data::SqliteStatement>& st = rows == kRowsPerInsert ? inserts.whole : inserts.rest;
        if (!st || (&st == &inserts.rest && inserts.restRows != rows)) {
            st = std::make_unique<data::SqliteStatement>(db.handle(), insertText(rows));
            if (&st == &inserts.rest) inserts.restRows = rows;
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // must precede the binds.
        st->reset();
        st->bindText(1, book.constData(), book.size());
        st->bindText(2, unitName.constData(), unitName.size());
        for (int r = 0; r < rows; ++r) {
            while (leftInRun == 0 && run + 1 < batch.groups.size()) leftInRun = batch.groups[++run].entries;
            // Uses up one entry of the current run. With runs A 2 and B 1, entries 0 and 1 get A,
            // then the count is 0 and entry 2 moves on to B. The position carries over from one
            // insert statement to the next, and the loop above also passes over runs with no
            // entries.
            --leftInRun;
            // Three fields per entry hold here even for sentences, whose third field is simply not
            // bound; perRow counts parameters, not fields.
            const size_t field = size_t(start + r) * 3;
            const int p = 3 + r * perRow;
            auto bindField = [&](int index, size_t k) {
                // A field starts where the one before it ends, and the very first starts at 0.
                const qsizetype from = k ? batch.ends[k - 1] : 0;
                st->bindText(index, fields + from, batch.ends[k] - from);
            };
            bindField(p, field);
            bindField(p + 1, field + 1);
            const QByteArray& group = groupNames.empty() ? noGroup : groupNames[run];
            st->bindText(p + 2, group.constData(), group.size());
            if (withPart) bindField(p + 3, field + 2);
        }
        // An insert returns no rows, so a single step carries it out for all the rows bound.
        st->step();
    }
    tx.commit();
}

// The caller holds the returned object for as long as the import runs. It refers to this store and
// must be destroyed before it.
std::unique_ptr<BulkWrites> UserLibraryStore::bulkWrites() {
    indexGroups();  // before the batches' transactions, so none of them carries it
    return std::make_unique<BulkWrites>(*this);
}

// The write-ahead scope is entered before bulk_ is set, so if entering it throws, the store stays
// in its ordinary mode.
BulkWrites::BulkWrites(UserLibraryStore& store)
    : store_(store), log_(std::make_unique<data::WriteAheadScope>(store.database())) {
    store_.bulk_ = true;
}

BulkWrites::~BulkWrites() {
    // The statements go before the log is left: the file changes its mode only without them.
    store_.bulk_ = false;
    // Members are destroyed after this body has run, so log_ ends its scope only when the kept
    // statements are gone.
    store_.inserts_.reset();
}

}  // namespace qv::userlib
