#include "wav_file.h"

#include <QFile>

#include "media/codec_library.h"

namespace qv::media {

bool WriteWavFile(const QString& path, const PcmBuffer& pcm) {
    if (pcm.sampleRate <= 0 || pcm.channels <= 0) return false;
    const CodecTable* codecs = Codecs();
    if (!codecs) return false;
    if (!codecs->writeWav16(path, pcm)) {
        QFile::remove(path);
        return false;
    }
    return true;
}

}  // namespace qv::media
