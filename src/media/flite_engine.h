#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::media {

// How the synthesiser itself pronounces a text: per word, its syllables with their phones (flite's
// US English phone names such as "hh", "ah", "ow") and lexical stress (0 none, 1 primary, 2 secondary).
struct Pronunciation {
    struct Syllable {
        QStringList phones;
        int stress = 0;
    };
    struct Word {
        QString text;
        QList<Syllable> syllables;
    };
    QList<Word> words;
    bool isEmpty() const { return words.isEmpty(); }
};

}  // namespace qv::media
