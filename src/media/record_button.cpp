#include "record_button.h"

#include "media/sound_recorder.h"

namespace qv::media {

QString pressRecordButton(SoundRecorder& recorder, const QString& caption, int device, int channel) {
    recorder.reset();
    if (caption == kStopRecordCaption) {
        recorder.StopRecorder();
        return kRecordCaption;
    }
    recorder.StartRecording(device, channel);
    return kStopRecordCaption;
}

QString pressListenButton(SoundRecorder& recorder, const QString& recordCaption) {
    if (recordCaption == kStopRecordCaption) recorder.StopRecorder();
    recorder.PlayRecording();
    return kRecordCaption;
}

}  // namespace qv::media
