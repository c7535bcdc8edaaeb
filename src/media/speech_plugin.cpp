// The speech library the program loads the first time it speaks (PluginLibrary): both
// synthesisers, so that neither espeak-ng nor flite with its voice is loaded at start.
#include <QtGlobal>

#include "media/speech_engines.h"

extern "C" Q_DECL_EXPORT const void* qv_plugin_entry(int abi) {
    return abi == qv::media::SpeechEngines::kAbi ? &qv::media::LinkedSpeechEngines() : nullptr;
}
