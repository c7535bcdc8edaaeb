#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace qv::translation {

// One sentence of a text read aloud: where it lies in the text (to highlight it) and what is spoken.
struct SentenceSpan {
    int start = 0;
    int length = 0;
    QString text;
    bool operator==(const SentenceSpan& o) const {
        return start == o.start && length == o.length && text == o.text;
    }
};

// Splits a text into the sentences read one after another. A sentence ends after "。！？!?…" and
// after a "." followed by a blank or the end of the text (not inside "3.5", nor after "Mr." and the
// like), with the closing quotes and brackets that follow; a line break always ends one. Blank
// pieces are left out; the spans keep the positions of the original text.
QList<SentenceSpan> SplitSentences(const QString& text);

// The file name (with ".mp3") for the spoken result of a text: its first words (up to five English
// words or twelve other characters), with the characters a file name cannot hold left out, never
// empty, never starting with a dot. `taken` says whether a name is already used in the folder;
// "(2)", "(3)"... are added until a free one is found, so an earlier result is never overwritten.
QString ReadAloudFileName(const QString& text, const std::function<bool(const QString&)>& taken = {});

}  // namespace qv::translation
