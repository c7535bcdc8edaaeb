#pragma once

#include <QString>
#include <functional>

namespace qv {
class JobControl;
}

namespace qv::translation {

// Converts a sound file (".WAV" or ".MP3") into an MP3 file at 44,100 Hz, 128 kbit/s, stereo,
// one second of samples at a time. On success the input file is deleted. A failure leaves no
// unfinished output behind, and the input as it was.
class ConvertClipJob {
public:
    enum class Result { Done, CreateFailed, ReadFailed, Stopped };

    // The first second is always copied, the rest only while `keepGoing` says so, and what was
    // copied stays as a finished file; `betweenBlocks` runs after every block.
    static Result run(const QString& output, const QString& input, const std::function<bool()>& keepGoing,
                      const std::function<void()>& betweenBlocks = {});

    // On a BackgroundJob's thread: reports progress(seconds done, seconds in all) after every
    // block. A stop ends it at the next block with Stopped: the unfinished output is removed and
    // the input kept, so the learner never finds a cut-off MP3.
    static Result run(const QString& output, const QString& input, const JobControl& job);
};

}  // namespace qv::translation
