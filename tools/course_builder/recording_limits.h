#pragma once

#include <QByteArray>
#include <QString>

namespace qv::media {
struct PcmBuffer;
}

namespace qv::tools {

// A clip that decodes to something audible of a plausible length, starting and ending within
// 20 ms of its speech and within 2 dB of the recording style's loudness; the reason when not.
QString recordingProblem(const QByteArray& bytes);
// The same limits on decoded sound.
QString audioLimitProblem(const media::PcmBuffer& pcm);

}  // namespace qv::tools
