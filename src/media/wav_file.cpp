#include "wav_file.h"

#include <sndfile.h>

#include <QFile>

namespace qv::media {

bool WriteWavFile(const QString& path, const PcmBuffer& pcm) {
    if (pcm.sampleRate <= 0 || pcm.channels <= 0) return false;
    SF_INFO info{};
    info.samplerate = pcm.sampleRate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) return false;
    // Samples outside [-1, 1] are clipped rather than wrapped around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = sf_count_t(pcm.frames());
    const bool ok = sf_writef_float(file, pcm.samples.data(), frames) == frames;
    const bool closed = sf_close(file) == 0;
    if (!ok || !closed) {
        QFile::remove(path);
        return false;
    }
    return true;
}

}  // namespace qv::media
