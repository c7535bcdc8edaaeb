#pragma once

namespace qv {

// The English accent the learner hears and sees beside each course word: the natural American
// voice with both transcriptions, or a British clip of the book's own transcription.
enum class Accent { American = 0, British = 1 };

}  // namespace qv
