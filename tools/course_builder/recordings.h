#pragma once

#include "clip_set.h"
#include "course_source.h"

namespace qv::tools {

// Which recording each shipped record gets. Asking twice gives the same clip, so the database
// writers ask again for the clips that the build requested up front.
struct ItemClips {
    ClipSet::Id foreign = -1;
    ClipSet::Id chinese = -1;
    ClipSet::Id example = -1;  // a word's example sentence, when it has one
    // A word's British clip: the British voice speaking the row's own IPA, so what is heard is
    // what the book shows; -1 for sentences and recorded words.
    ClipSet::Id british = -1;
};

ItemClips itemClips(ClipSet& clips, const CourseItem& item);
ClipSet::Id letterClip(ClipSet& clips, const Letter& letter);
// The symbol's sound twice, then its example word.
ClipSet::Id symbolClip(ClipSet& clips, const PhoneticSymbol& symbol);
ClipSet::Id sampleClip(ClipSet& clips, const WordSample& sample);

// The settings dialog's test sentences ("Data\Eng.mp3", "Data\Chi.mp3"), at the MP3 format of
// the program's own output files (128 kbit/s, 44,100 Hz, stereo).
ClipSet::Id sampleTextClip(ClipSet& clips, const SampleText& sample);

// Requests every recording of a source; returns how many records carry one.
int requestAllClips(ClipSet& clips, const CourseSource& source);

// A word row's American transcription taken from what its clip says: the natural voice's own
// phones of the text, or the row's phones when it gives them; empty for recorded words and
// sentences.
QString americanIpaOf(SpeechSynth& synth, const CourseItem& item);

}  // namespace qv::tools
