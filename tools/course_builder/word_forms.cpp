/*
 * Checks a table of inflected forms, hangs the forms on matching course items and later writes
 * them to a book's database. Word and part of speech, joined by a tab, link a table row to the
 * items, while a shared list of kinds supplies the validation, the captions and the sort order.
 * Attaching has to come before writing, because the writer reads nothing but the forms already
 * stored on the items.
 */
#include "word_forms.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "data/cipher.h"
#include "database_file.h"
#include "source_error.h"
#include "tsv_table.h"

namespace qv::tools {

namespace {

// Names and parts of speech are compared as ASCII, while the caption is UTF-8 and is what gets
// stored, so a form carries its caption and not its kind name.
struct Kind {
    const char* name;
    const char* caption;
    const char* partsOfSpeech;  // where the kind belongs, blank-separated
};

// In the order learners' books list them.
const Kind kKinds[] = {
    {"third_person", "第三人称单数", "v."}, {"past", "过去式", "v."},
    {"past_participle", "过去分词", "v."},  {"present_participle", "现在分词", "v."},
    {"plural", "复数", "n. pron."},         {"comparative", "比较级", "adj. adv."},
    {"superlative", "最高级", "adj. adv."},
};

// The result points into the static array, so callers may keep it; null means the name is unknown.
const Kind* kindOf(const QString& name) {
    for (const Kind& k : kKinds)
        if (name == QLatin1String(k.name)) return &k;
    return nullptr;
}

// Array position is the sort rank: 过去式 gives 1, and an unknown caption gives 7, after the known
// ones.
int rankOf(const QString& caption) {
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (caption == QString::fromUtf8(kKinds[i].caption)) return i;
    return int(std::size(kKinds));
}

}  // namespace

QString formKindCaption(const QString& kind) {
    const Kind* k = kindOf(kind);
    return k ? QString::fromUtf8(k->caption) : QString();
}

// Items are filled in before the last check for unmatched words, so a throw there leaves the books
// already changed.
void attachWordForms(const TsvTable& table, const QString& relative, QList<CourseBook>& books) {
    // Forms are typed words: letters, with a hyphen or apostrophe; "/" joins accepted variants
    // (learnt/learned).
    static const QRegularExpression formText(
        QStringLiteral("^[A-Za-z][A-Za-z'-]*( [A-Za-z'-]+)*"
                       "(/[A-Za-z][A-Za-z'-]*( [A-Za-z'-]+)*)*$"));
    QHash<QString, QList<WordForm>> forms;
    QSet<QString> seen;
    for (const TsvTable::Row& row : table.rows()) {
        const SourcePlace at{relative, row.line};
        const QString word = table.value(row, QStringLiteral("word"));
        const QString pos = table.value(row, QStringLiteral("pos"));
        const QString kind = table.value(row, QStringLiteral("kind"));
        const QString form = table.value(row, QStringLiteral("form"));
        if (word.isEmpty() || pos.isEmpty() || kind.isEmpty() || form.isEmpty())
            throw BuildError(at.file, at.line, QStringLiteral("every column needs a value"));
        const Kind* k = kindOf(kind);
        if (!k) throw BuildError(at.file, at.line, QStringLiteral("\"%1\" is not a kind of form").arg(kind));
        // Splitting compares whole entries: "n." fits "n. pron.", but "n" without the dot is
        // refused.
        if (!QString::fromLatin1(k->partsOfSpeech).split(' ').contains(pos))
            throw BuildError(
                at.file, at.line,
                QStringLiteral("a %1 form does not belong to a word of part of speech %2").arg(kind, pos));
        // Spaces may separate words but not surround the slash: "learnt/learned" passes, "learnt /
        // learned" fails.
        if (!formText.match(form).hasMatch())
            throw BuildError(at.file, at.line,
                             QStringLiteral("the form \"%1\" is not a plain word").arg(form));
        const QString key = word + '\t' + pos;
        // One row per kind is allowed for a word and part of speech, so variants must share a
        // cell.
        if (seen.contains(key + '\t' + kind))
            throw BuildError(at.file, at.line,
                             QStringLiteral("%1 (%2) has its %3 twice").arg(word, pos, kind));
        seen.insert(key + '\t' + kind);
        forms[key].append({QString::fromUtf8(k->caption), form, at});
    }
    QSet<QString> used;
    for (CourseBook& b : books)
        for (CourseUnit& u : b.units)
            for (CourseLesson& l : u.lessons)
                for (CourseItem& item : l.items) {
                    const QString key = item.foreign + '\t' + item.partOfSpeech;
                    // The same key may match items in several lessons or books, and each gets its
                    // own copy of the list.
                    const auto it = forms.constFind(key);
                    if (it == forms.cend()) continue;
                    item.forms = *it;
                    // Rows given as past_participle, past have ranks 2 and 1, so the item lists
                    // past first.
                    std::stable_sort(item.forms.begin(), item.forms.end(),
                                     [](const WordForm& a, const WordForm& b) {
                                         return rankOf(a.caption) < rankOf(b.caption);
                                     });
                    used.insert(key);
                }
    // A key no item used is an error, reported at its first row. Hash order decides which one is
    // named if several are unmatched.
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        if (!used.contains(it.key())) {
            // A key enters the hash only together with a form, so the list has a first element.
            const SourcePlace& at = it->first().place;
            const QStringList wordPos = it.key().split('\t');
            throw BuildError(
                at.file, at.line,
                QStringLiteral("no word book has the word \"%1\" as %2").arg(wordPos[0], wordPos[1]));
        }
}

QString wordFormSchema() {
    return QStringLiteral(
        "Create table TB_WordForm(ID AUTOINC, Lesson WideString(50), DanCi Memo, CiXing WideString(10),"
        " Kind WideString(20), Form Memo);"
        "Create index IX_WordForm_Lesson on TB_WordForm(Lesson);");
}

void writeWordForms(DatabaseFile& db, const CourseBook& book, const QByteArray& wordKey) {
    bool any = false;
    for (const CourseUnit& u : book.units)
        for (const CourseLesson& l : u.lessons)
            for (const CourseItem& item : l.items) {
                if (item.forms.isEmpty()) continue;
                // The table is created just before the first insert, and a book without forms
                // never gets one.
                if (!any) db.script(wordFormSchema());
                any = true;
                for (const WordForm& f : item.forms)
                    db.insert(QStringLiteral("TB_WordForm"),
                              {{"Lesson", l.name},
                               {"DanCi", data::EncipherForeign(item.foreign, wordKey)},
                               {"CiXing", item.partOfSpeech},
                               {"Kind", f.caption},
                               {"Form", data::EncipherForeign(f.form, wordKey)}});
            }
}

}  // namespace qv::tools
