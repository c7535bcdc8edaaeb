#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace qv {
class ProgramFolder;
}

namespace qv::data {
class Session;
}

namespace qv::pronunciation {

// An example word of a phonetic symbol.
struct SymbolExample {
    QString word;
    QString meaning;
    QByteArray sound;
};

// A phonetic symbol's row: its rules document and model sound; both empty for a missing row.
struct SymbolEntry {
    QByteArray rules;
    QByteArray sound;
};

// The letter and phonetic-symbol tables of Foreign_Voice. Keys are bound parameters and compared
// case-sensitively ("e" and "E" are different symbols). Engine errors throw data::DbError.
class PronunciationSource {
public:
    explicit PronunciationSource(data::Session& session) : session_(session) {}

    // The recording of a capital letter; empty when the letter has no row.
    QByteArray letterSound(const QString& capital) const;
    SymbolEntry symbol(const QString& key) const;
    QList<SymbolExample> examples(const QString& key) const;

private:
    data::Session& session_;
};

// Writes `content` to the program-relative temp file `name` (replacing it) and reads it back;
// when the file cannot be written or read the content is used from memory and `fromMemory` is set.
QByteArray passThroughTempFile(const ProgramFolder& folder, const QString& name, const QByteArray& content,
                               bool* fromMemory = nullptr);

}  // namespace qv::pronunciation
