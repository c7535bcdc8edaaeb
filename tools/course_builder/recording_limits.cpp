#include "recording_limits.h"

#include <cmath>

#include "clip_duration.h"
#include "media/audio_reader.h"
#include "media/clip_recipe.h"
#include "pcm_tools.h"

namespace qv::tools {

QString recordingProblem(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QStringLiteral("no recording");
    const media::PcmBuffer pcm = media::decodeMemory(bytes);
    if (pcm.isEmpty()) return QStringLiteral("the recording does not decode");
    if (pcm.durationMs() < 150 || pcm.durationMs() > 60000)
        return QStringLiteral("the recording lasts %1 ms").arg(pcm.durationMs());
    if (pcm::peak(pcm) < 0.05f || pcm::rms(pcm) < 0.005f) return QStringLiteral("the recording is silent");
    return audioLimitProblem(pcm);
}

QString audioLimitProblem(const media::PcmBuffer& pcm) {
    constexpr qint64 kMaxEdgeMs = 20;
    constexpr double kLoudnessToleranceDb = 2.0;
    const media::RecordingStyle style;
    const SpeechSpan span = speechSpan(pcm);
    if (span.silent()) return QStringLiteral("the recording is silent");
    const qint64 leadMs = span.first * 1000 / pcm.sampleRate;
    const qint64 tailMs = (pcm.frames() - span.end) * 1000 / pcm.sampleRate;
    if (leadMs > kMaxEdgeMs) return QStringLiteral("%1 ms of silence before the speech").arg(leadMs);
    if (tailMs > kMaxEdgeMs) return QStringLiteral("%1 ms of silence after the speech").arg(tailMs);
    const double loudness = pcm::speechLoudness(pcm);
    if (std::fabs(loudness - style.loudnessDb) > kLoudnessToleranceDb)
        return QStringLiteral("the speech is at %1 dB; %2 dB expected")
            .arg(loudness, 0, 'f', 1)
            .arg(style.loudnessDb, 0, 'f', 1);
    return {};
}

}  // namespace qv::tools
