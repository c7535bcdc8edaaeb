#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::pronunciation {

// One tile of the letter module: the capital, the small letter and the letter's name in phonetic
// notation, shown as written here.
struct LetterTile {
    QChar capital;
    QChar small;
    QString name;
};
// The 26 tiles, A..Z.
const QList<LetterTile>& letterTiles();

// One labelled group of phonetic-symbol buttons; the keys are the symbols' keys in the tables
// (legacy phonetic code, shown through the phonetic display mapping).
struct SymbolGroup {
    QString caption;
    QStringList keys;
};
// The five groups, in button order: 48 symbols.
const QList<SymbolGroup>& symbolGroups();

}  // namespace qv::pronunciation
