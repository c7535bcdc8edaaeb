#include "convert_clip.h"

#include <QFile>
#include <QFileInfo>

#include "media/audio_reader.h"
#include "media/mp3_writer.h"

namespace qv::translation {

ConvertClipJob::Result ConvertClipJob::run(const QString& output, const QString& input,
                                           const std::function<bool()>& keepGoing,
                                           const std::function<void()>& betweenBlocks) {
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
    bool first = true;
    while (first || !keepGoing || keepGoing()) {
        const std::vector<float> block = reader.readBlock();
        if (block.empty()) break;
        writer.write(block.data(), qint64(block.size()) / reader.channels());
        first = false;
        if (betweenBlocks) betweenBlocks();
    }
    reader.close();
    writer.close();
    QFile::remove(input);
    return Result::Done;
}

}  // namespace qv::translation
