#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "course_source.h"
#include "sound_shape.h"
#include "source_dictionaries.h"

namespace qv::tools {

struct CoverageLine {
    QString level;  // "" for the whole catalogue
    int covered1000 = 0;
    int covered3000 = 0;
};

struct SourceCheckReport {
    QStringList errors;
    QStringList warnings;
    int ipaChecked = 0, ipaNotInDictionary = 0;
    int readingsChecked = 0;
    int clipsChecked = 0;
    int meaningsChecked = 0, meaningsAgreeing = 0;
    int distinctWords = 0, wordRows = 0, sentences = 0, examples = 0;
    QList<CoverageLine> coverage;
    bool ok() const { return errors.isEmpty(); }
    QString summary() const;
};

// The checks of the course texts against the dictionaries and the shape rules: IPA against the CMU
// dictionary (consonants and stress), every Chinese text's readings (as the program's pinyin
// converter reads them) against CC-CEDICT's readings of its words, adverbial 地 read de5, adjective
// meanings ending in 的, examples that use their word; meanings against CC-CEDICT and the coverage
// of the frequency list are reported, not failed.
// `readings` gives the tone-numbered syllables a Chinese text is recorded with (the pinyin
// converter's dictionary form).
using ChineseReadings = std::function<QString(const QString& text)>;
SourceCheckReport checkCourseSources(const CourseSource& source, const Dictionaries& dictionaries,
                                     const ChineseReadings& readings, const ReviewedExceptions& reviewed);

// The frequency list's first `count` lemmas: lower-case words, inflected forms folded onto a base
// form seen before, contraction pieces and names left out.
QStringList frequentLemmas(const Dictionaries& dictionaries, int count);

// Each word row's English recording as the voice says it (the row's phones when it has them, else
// the voice's own pronunciation of the word) against the row's IPA: consonants and stress. Errors
// name the row; reviewed exceptions are "voice" rows of checks/reviewed.tsv.
void checkRecordedTranscriptions(const CourseSource& source,
                                 const std::function<media::Pronunciation(const QString&)>& pronounce,
                                 const ReviewedExceptions& reviewed, SourceCheckReport& report);

}  // namespace qv::tools
