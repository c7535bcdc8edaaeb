#pragma once

#include <QString>

#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "media/virtual_audio_device.h"
#include "shell_fixture.h"

namespace qv::test {

// The fake seams with the sound of the program on the virtual device: the players, the recorder
// on its one microphone and the sound service over both, handed to the services as main() does.
struct SoundShellFixture : ShellFixture {
    media::VirtualAudioDevice device;
    media::SoundPlay play{device};
    media::SoundRecorder recorder{device, device};
    media::SoundService sound{play, home.folder(), &recorder};

    SoundShellFixture() {
        services.sound = &play;
        services.recorder = &recorder;
        services.soundService = &sound;
        device.setInputDevices({{QStringLiteral("虚拟麦克风"), {QStringLiteral("麦克风")}, true, true}});
    }
};

}  // namespace qv::test
