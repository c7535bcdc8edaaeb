// The sound library the program loads when it first needs sound (PluginLibrary): Qt Multimedia's
// devices, so that neither Qt Multimedia nor the sound server's client library is loaded at start.
#include <QtGlobal>

#include "media/qt_audio_device.h"

extern "C" Q_DECL_EXPORT const void* qv_plugin_entry(int abi) {
    return abi == qv::media::SystemAudioApi::kAbi ? &qv::media::LinkedQtAudio() : nullptr;
}
