#include "convert_clip.h"

#include <QFile>
#include <QFileInfo>

#include "media/audio_reader.h"
#include "media/mp3_writer.h"
#include "platform/background_job.h"

namespace qv::translation {

namespace {

// `goOn(blocks copied so far)` decides before every block whether to copy it; `afterBlock(done,
// total)` follows every copied block. With `discardWhenStopped` a conversion that did not reach
// the end removes its output and keeps the input.
ConvertClipJob::Result Convert(const QString& output, const QString& input,
                               const std::function<bool(int)>& goOn,
                               const std::function<void(int, int)>& afterBlock, bool discardWhenStopped) {
    using Result = ConvertClipJob::Result;
    media::Mp3Writer writer;
    writer.setSettings({128, 44100, 2});
    if (!writer.create(output) || writer.error() != media::Mp3Writer::NoError) {
        QFile::remove(output);
        return Result::CreateFailed;
    }

    const QString suffix = QFileInfo(input).suffix().toUpper();
    const auto hint = suffix == QLatin1String("WAV")   ? media::AudioReader::Format::Wav
                      : suffix == QLatin1String("MP3") ? media::AudioReader::Format::Mp3
                                                       : media::AudioReader::Format::Auto;
    media::AudioReader reader;
    if (!reader.open(input, hint) || reader.error() != media::AudioReader::NoError) {
        reader.close();
        // The writer is closed too, and its empty file removed: nothing half-made stays in the
        // learner's folder.
        writer.close();
        QFile::remove(output);
        return Result::ReadFailed;
    }

    writer.setInputFormat(reader.channels(), reader.sampleRate());
    // One block is one second of samples.
    const int total =
        int(qMax<qint64>(1, (reader.frameCount() + reader.sampleRate() - 1) / reader.sampleRate()));
    int done = 0;
    bool stopped = false;
    for (;;) {
        if (!goOn(done)) {
            stopped = true;
            break;
        }
        const std::vector<float> block = reader.readBlock();
        if (block.empty()) break;
        if (!writer.write(block.data(), qint64(block.size()) / reader.channels())) {
            // A full disk: the cut-off file goes, the spoken result stays for another try.
            reader.close();
            writer.close();
            QFile::remove(output);
            return Result::CreateFailed;
        }
        ++done;
        if (afterBlock) afterBlock(qMin(done, total), total);
    }
    reader.close();
    writer.close();
    if (stopped && discardWhenStopped) {
        QFile::remove(output);
        return Result::Stopped;
    }
    QFile::remove(input);
    return Result::Done;
}

}  // namespace

ConvertClipJob::Result ConvertClipJob::run(const QString& output, const QString& input,
                                           const std::function<bool()>& keepGoing,
                                           const std::function<void()>& betweenBlocks) {
    return Convert(
        output, input, [&](int done) { return done == 0 || !keepGoing || keepGoing(); },
        [&](int, int) {
            if (betweenBlocks) betweenBlocks();
        },
        false);
}

ConvertClipJob::Result ConvertClipJob::run(const QString& output, const QString& input,
                                           const JobControl& job) {
    return Convert(
        output, input, [&](int) { return !job.stopRequested(); },
        [&](int done, int total) { job.progress(done, total); }, true);
}

}  // namespace qv::translation
