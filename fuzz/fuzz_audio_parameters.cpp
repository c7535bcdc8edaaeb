// The audio parameter text ("128kBPS, 44kHz, Stereo").
#include "fuzz_common.h"
#include "media/audio_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::media::parseAudioParameters(QString::fromUtf8(qv::fuzz::bytes(data, size)));
    return 0;
}
