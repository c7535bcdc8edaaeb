// The sound file readers (MP3 through libmpg123, WAV and others through libsndfile) and the
// MP3 frame scanner on any content.
#include "fuzz_common.h"
#include "media/audio_reader.h"
#include "media/codec_engines.h"
#include "media/mp3_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool linked = (qv::media::UseCodecs(&qv::media::LinkedCodecs()), true);
    Q_UNUSED(linked);
    const QByteArray content = qv::fuzz::bytes(data, size);
    qv::media::scanMp3Frames(content);
    qv::media::id3v2Size(content);
    for (auto hint : {qv::media::AudioReader::Format::Auto, qv::media::AudioReader::Format::Mp3,
                      qv::media::AudioReader::Format::Wav}) {
        qv::media::AudioReader reader;
        if (!reader.openMemory(content, hint)) continue;
        reader.frameCount();
        // Bounded: a header may promise hours of sound.
        float block[4096];
        for (int i = 0; i < 64 && reader.read(block, 4096 / qMax(1, reader.channels())) > 0; ++i) {
        }
    }
    return 0;
}
