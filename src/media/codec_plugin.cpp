// The codec library the program loads the first time it reads or writes a sound (PluginLibrary),
// so that none of the decoders, encoders and resamplers is loaded at start.
#include <QtGlobal>

#include "media/codec_engines.h"

extern "C" Q_DECL_EXPORT const void* qv_plugin_entry(int abi) {
    return abi == qv::media::CodecTable::kAbi ? &qv::media::LinkedCodecs() : nullptr;
}
