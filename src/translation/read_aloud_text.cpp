/*
 * Cuts a text into the sentences to be read and derives a file name from its beginning.
 * SplitSentences() scans once from left to right, with `start` marking where the open sentence
 * began, and the small character tests decide where it closes. ReadAloudFileName() works apart
 * from that: it cleans, shortens and trims the text, then numbers the name until it is free.
 */
#include "read_aloud_text.h"

#include <QStringList>
#include <algorithm>

namespace qv::translation {

namespace {

// The full stop is not among these, since its neighbours decide whether it ends a sentence.
bool endsAlways(QChar c) {
    return QStringView(u"。！？!?…").contains(c);
}
bool isCloser(QChar c) {
    return QStringView(u"\"'”’)）」』》]】").contains(c);
}
bool isBreak(QChar c) {
    return c == '\n' || c == '\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}
bool isSpoken(QChar c) {
    return c.isLetterOrNumber();
}

// "Mr." and its kind end a word, not a sentence.
bool isAbbreviation(const QString& text, int dot) {
    // Walks back over the letters before the dot: in "Mr. Li" the dot is at 2, b reaches 0 and the
    // word is "mr".
    int b = dot;
    while (b > 0 && text.at(b - 1).isLetter()) --b;
    static const QStringList kAbbreviations = {"mr", "mrs", "ms", "dr", "prof", "st", "jr", "sr", "vs", "no"};
    const QString word = text.mid(b, dot - b).toLower();
    // "No." only before a number: "No. 5" but "I said no."
    if (word == QLatin1String("no")) {
        int n = dot + 1;
        while (n < text.size() && text.at(n) == ' ') ++n;
        return n < text.size() && text.at(n).isDigit();
    }
    return kAbbreviations.contains(word);
}

}  // namespace

QList<SentenceSpan> SplitSentences(const QString& text) {
    QList<SentenceSpan> out;
    // Trims by moving the bounds, so position and length still refer to the original text. A piece
    // without a letter or digit, such as "...", is dropped.
    auto emitSpan = [&](int from, int to) {
        while (from < to && text.at(from).isSpace()) ++from;
        while (to > from && text.at(to - 1).isSpace()) --to;
        const QString piece = text.mid(from, to - from);
        if (std::any_of(piece.cbegin(), piece.cend(), isSpoken)) out.append({from, to - from, piece});
    };
    const int n = int(text.size());
    int start = 0;
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (isBreak(c)) {
            // A line break closes a sentence even without punctuation. In CR LF the LF yields an
            // empty piece, which emitSpan() drops.
            emitSpan(start, i);
            start = ++i;
            continue;
        }
        bool ends = endsAlways(c);
        if (c == '.') {
            // Looks past further dots and closing quotes: a blank or the end of the text must
            // follow. So "3.14" stays whole, while the dot in "Go.\" Then" ends a sentence.
            int next = i + 1;
            while (next < n && (text.at(next) == '.' || isCloser(text.at(next)))) ++next;
            ends = (next >= n || text.at(next).isSpace()) && !isAbbreviation(text, i);
        }
        if (!ends) {
            ++i;
            continue;
        }
        // Takes in the whole run, so "What?!" is one sentence and its closing quote stays with it.
        // `end` is at least i + 1, so the loop moves on.
        int end = i + 1;
        while (end < n && (endsAlways(text.at(end)) || text.at(end) == '.' || isCloser(text.at(end)))) ++end;
        emitSpan(start, end);
        start = i = end;
    }
    // The tail without an end mark is read too.
    emitSpan(start, n);
    return out;
}

QString ReadAloudFileName(const QString& text, const std::function<bool(const QString&)>& taken) {
    constexpr int kMaxWords = 5;
    constexpr int kMaxChars = 12;
    constexpr int kMaxLength = 40;
    // Characters no file name may hold here or on the learner's other systems.
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    QString clean;
    for (const QChar c : text) {
        // Replaced by a blank rather than removed, so that words on two lines don't run together.
        const bool unusable = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                              kForbidden.contains(c);
        clean += unusable ? QChar(' ') : c;
    }
    const QStringList words = clean.simplified().split(' ', Qt::SkipEmptyParts);
    QString name;
    // "What is this? It is a pen." gives "What is this It is". Length is tested before a word is
    // added, so the last one may overshoot; truncate() cuts that.
    for (int k = 0; k < words.size() && k < kMaxWords && name.size() < kMaxLength; ++k) {
        const QString& w = words.at(k);
        const bool latin = w.at(0).unicode() < 0x80;
        name += (name.isEmpty() ? "" : " ") + (latin ? w : w.left(kMaxChars));
        if (!latin) break;  // Chinese text has no blanks between its words: its first characters do
    }
    // Cut before trimming, because the cut itself can leave a blank or punctuation at the end.
    name.truncate(kMaxLength);
    // No trailing punctuation or blank, no leading dot (a hidden file).
    while (!name.isEmpty() && (name.back().isPunct() || name.back().isSpace())) name.chop(1);
    while (!name.isEmpty() && (name.front() == '.' || name.front().isSpace())) name.remove(0, 1);
    if (name.isEmpty()) name = QStringLiteral("朗读");

    QString candidate = name + QStringLiteral(".mp3");
    // Tries the plain name, then " (2)", " (3)" and so on until `taken` returns false; without
    // `taken` the plain name is returned.
    for (int k = 2; taken && taken(candidate); ++k)
        candidate = QStringLiteral("%1 (%2).mp3").arg(name).arg(k);
    return candidate;
}

}  // namespace qv::translation
