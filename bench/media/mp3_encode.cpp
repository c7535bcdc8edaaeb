// The program's MP3 writer as a process of its own, for comparing whole processes with the ffmpeg
// command line on the same WAV file: mp3_encode <in.wav> <out.mp3> encodes at 128 kbit/s with the
// input's rate and channels, as the MP3 job writes its files. Exit code 0 on success.
#include <QString>
#include <cstdio>
#include <vector>

#include "media/audio_reader.h"
#include "media/mp3_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mp3_encode <in.wav> <out.mp3>\n");
        return 2;
    }
    qv::media::AudioReader reader;
    if (!reader.open(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    qv::media::Mp3Writer writer;
    writer.setSettings({128, reader.sampleRate(), reader.channels()});
    if (!writer.create(QString::fromLocal8Bit(argv[2])) ||
        !writer.setInputFormat(reader.channels(), reader.sampleRate())) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    // Block by block, as the MP3 job copies its clips.
    for (std::vector<float> block = reader.readBlock(); !block.empty(); block = reader.readBlock())
        if (!writer.write(block.data(), qint64(block.size()) / reader.channels())) return 1;
    return writer.close() ? 0 : 1;
}
