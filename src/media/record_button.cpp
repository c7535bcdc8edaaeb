#include "record_button.h"

#include "media/sound_recorder.h"

namespace qv::media {

void RecordToggle::pressRecord(int device, int channel) {
    recorder_.reset();
    if (recording_) {
        recorder_.StopRecorder();
        recording_ = false;
        return;
    }
    recorder_.StartRecording(device, channel);
    recording_ = true;
}

void RecordToggle::pressListen() {
    if (recording_) recorder_.StopRecorder();
    recording_ = false;
    recorder_.PlayRecording();
}

}  // namespace qv::media
