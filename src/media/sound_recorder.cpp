#include "sound_recorder.h"

#include <QtDebug>

#include "media/clip_renderer.h"

namespace qv::media {

SoundRecorder::StopOperation SoundRecorder::stopOperationFor(int status) {
    switch (status) {
        case 3:
            return StopOperation::StopRecording;
        case 5:
        case 6:
            return StopOperation::StopPlayback;
        case 1:
        case 4:
        case 7:
        case 8:
        case 9:
        case 10:
            return StopOperation::Stop;
        default:
            return StopOperation::None;
    }
}

SoundRecorder::SoundRecorder(AudioInput& input, AudioOutput& output, QObject* parent)
    : QObject(parent), input_(input), output_(output) {
    playbackSpectrumTimer_.setInterval(50);
    connect(&playbackSpectrumTimer_, &QTimer::timeout, this, &SoundRecorder::updatePlaybackSpectrum);
}

SoundRecorder::~SoundRecorder() {
    capture_.reset();
    if (playbackVoice_) playbackVoice_->stop();
    playbackJob_.reset();
}

bool SoundRecorder::inputDevicesReady() const {
    return input_.isReady();
}

int SoundRecorder::inputDeviceCount() const {
    return int(input_.inputDeviceNames().size());
}
QString SoundRecorder::inputDeviceName(int device) const {
    return input_.inputDeviceNames().value(device);
}

int SoundRecorder::selectInputDevice(int device) {
    if (!input_.isAccessible(device)) return 1;
    selectedDevice_ = device;
    return 0;
}

int SoundRecorder::inputChannelCount(int device) const {
    return int(input_.inputChannelNames(device).size());
}
QString SoundRecorder::inputChannelName(int device, int channel) const {
    return input_.inputChannelNames(device).value(channel);
}
int SoundRecorder::currentInputChannel(int device) const {
    return input_.currentInputChannel(device);
}
int SoundRecorder::checkInputChannel(int device, int channel) const {
    return input_.hasChannelVolume(device, channel) ? 0 : 1;
}
int SoundRecorder::inputChannelVolume(int device, int channel) const {
    return input_.channelVolume(device, channel);
}
void SoundRecorder::setInputChannelVolume(int device, int channel, int volume) {
    input_.setChannelVolume(device, channel, volume);
}

void SoundRecorder::reset() {
    stopPlayback();
}

void SoundRecorder::stopRecording() {
    if (status_ != Recording && status_ != Opening) return;
    capture_.reset();
    status_ = Finalizing;
    const quint64 generation = ++finalizeGeneration_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (finalizeGeneration_ == generation && status_ == Finalizing) finalize();
        },
        Qt::QueuedConnection);
}

void SoundRecorder::finalize() {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->sampleRate = kSampleRate;
    pcm->channels = kChannels;
    pcm->samples = std::move(recording_);
    recording_.clear();
    const bool ok = !pcm->isEmpty();
    if (ok) last_ = std::move(pcm);
    status_ = last_ ? Ready : Idle;
    setSpectrum(std::vector<float>(spectrum_.size(), 0.0f));
    emit recordingFinalizationDone(ok ? 0 : 1);
}

void SoundRecorder::stop() {
    switch (status_) {
        case Opening:
        case Recording:
            stopRecording();
            finalize();
            break;
        case Finalizing:
            finalize();
            break;
        case PlayingBack:
            stopPlayback();
            break;
        default:
            break;
    }
}

void SoundRecorder::stopPlayback() {
    if (status_ != PlayingBack) return;
    playbackSpectrumTimer_.stop();
    if (playbackVoice_) playbackVoice_->stop();
    playbackJob_.reset();
    playbackVoice_.reset();
    playbackStream_.reset();
    ++playbackGeneration_;
    status_ = last_ ? Ready : Idle;
    QMetaObject::invokeMethod(
        this, [this] { emit soundPlaybackDone(); }, Qt::QueuedConnection);
}

void SoundRecorder::StopRecorder() {
    switch (stopOperationFor(status_)) {
        case StopOperation::StopRecording:
            stopRecording();
            break;
        case StopOperation::Stop:
            stop();
            break;
        case StopOperation::StopPlayback:
            stopPlayback();
            break;
        case StopOperation::None:
            break;
    }
}

void SoundRecorder::StartRecording(int device, int channel) {
    endRecordedSoundPlayback();
    StopRecorder();
    if (status_ == Finalizing) finalize();
    recording_.clear();
    status_ = Opening;
    capture_ = input_.startCapture(device, channel, DeviceFormat{kSampleRate, kChannels},
                                   [this](const float* frames, qint64 count) { captured(frames, count); });
    if (!capture_) {
        qWarning("The input device %d cannot record", device);
        status_ = last_ ? Ready : Idle;
        return;
    }
    status_ = Recording;
    showSpectrum();
}

void SoundRecorder::captured(const float* frames, qint64 count) {
    if (status_ != Recording || count <= 0) return;
    recording_.insert(recording_.end(), frames, frames + count * kChannels);
    setSpectrum(analyzer_.analyze(frames, count, kChannels, kSampleRate));
    emit recordingDuration(int(recordedMs()));
}

qint64 SoundRecorder::recordedMs() const {
    if (status_ == Recording || status_ == Finalizing)
        return qint64(recording_.size() / kChannels) * 1000 / kSampleRate;
    return last_ ? last_->durationMs() : 0;
}

void SoundRecorder::PlayRecording() {
    if (status_ == Recording) StopRecorder();
    if (status_ == Finalizing) finalize();
    stopPlayback();
    if (!last_) return;
    const DeviceFormat fmt = output_.outputFormat();
    playbackStream_ = std::make_shared<PlaybackStream>(fmt.channels, fmt.sampleRate);
    playbackJob_ =
        std::make_unique<RenderJob>(std::make_unique<PcmSource>(last_), playbackStream_,
                                    std::make_shared<std::atomic<int>>(0), fmt.sampleRate, fmt.channels);
    const quint64 generation = ++playbackGeneration_;
    playbackVoice_ = output_.createVoice(playbackStream_, kPlaybackTag, [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { playbackFinished(generation); }, Qt::QueuedConnection);
    });
    status_ = PlayingBack;
    playbackVoice_->start();
    showSpectrum();
    playbackSpectrumTimer_.start();
}

void SoundRecorder::playbackFinished(quint64 generation) {
    if (generation != playbackGeneration_ || status_ != PlayingBack) return;
    playbackSpectrumTimer_.stop();
    playbackJob_.reset();
    playbackVoice_.reset();
    playbackStream_.reset();
    status_ = Ready;
    setSpectrum(std::vector<float>(spectrum_.size(), 0.0f));
    emit soundPlaybackDone();
}

void SoundRecorder::updatePlaybackSpectrum() {
    if (status_ != PlayingBack || !playbackStream_ || !last_) return;
    // The position played so far, in frames of the recording.
    const qint64 pos = playbackStream_->framesPulled() * kSampleRate / output_.outputFormat().sampleRate;
    const qint64 end = qMin(pos, last_->frames());
    const qint64 from = qMax<qint64>(0, end - SpectrumAnalyzer::kFftSize);
    setSpectrum(
        analyzer_.analyze(last_->samples.data() + from * kChannels, end - from, kChannels, kSampleRate));
}

void SoundRecorder::setSpectrum(std::vector<float> levels) {
    spectrum_ = std::move(levels);
    emit spectrumChanged();
}

void SoundRecorder::setSpectrumColors(const QColor& background, const QColor& bars, const QColor& peaks) {
    spectrumColors_[0] = background;
    spectrumColors_[1] = bars;
    spectrumColors_[2] = peaks;
    emit spectrumChanged();
}

void SoundRecorder::showSpectrum() {
    if (spectrumVisible_) return;
    spectrumVisible_ = true;
    emit spectrumVisibilityChanged(true);
}

void SoundRecorder::hideSpectrum() {
    if (!spectrumVisible_) return;
    spectrumVisible_ = false;
    emit spectrumVisibilityChanged(false);
}

}  // namespace qv::media
