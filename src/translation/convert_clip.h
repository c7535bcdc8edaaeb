#pragma once

#include <QString>
#include <functional>

namespace qv::translation {

// Converts a sound file (".WAV" or ".MP3") into an MP3 file at 44,100 Hz, 128 kbit/s, stereo,
// one second of samples at a time. The first second is always copied, the rest only while
// `keepGoing` says so; `betweenBlocks` runs after every block (the screen lets its events run
// there). On success the input file is deleted. A failure leaves no unfinished output behind.
class ConvertClipJob {
public:
    enum class Result { Done, CreateFailed, ReadFailed };

    static Result run(const QString& output, const QString& input, const std::function<bool()>& keepGoing,
                      const std::function<void()>& betweenBlocks = {});
};

}  // namespace qv::translation
