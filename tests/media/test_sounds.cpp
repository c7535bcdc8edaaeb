#include "test_sounds.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <numbers>

#include "media/mp3_writer.h"

namespace qv::test {

media::PcmBuffer sineTone(int sampleRate, int channels, int milliseconds, double frequencyHz,
                          float amplitude) {
    media::PcmBuffer pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = channels;
    const qint64 frames = qint64(sampleRate) * milliseconds / 1000;
    pcm.samples.resize(size_t(frames) * size_t(channels));
    for (qint64 i = 0; i < frames; ++i) {
        const float s =
            amplitude * float(std::sin(2.0 * std::numbers::pi * frequencyHz * double(i) / sampleRate));
        for (int c = 0; c < channels; ++c) pcm.samples[size_t(i) * size_t(channels) + size_t(c)] = s;
    }
    return pcm;
}

QByteArray wavBytes(const media::PcmBuffer& pcm) {
    const quint32 dataBytes = quint32(pcm.samples.size() * 2);
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(pcm.channels));
    u32(quint32(pcm.sampleRate));
    u32(quint32(pcm.sampleRate * pcm.channels * 2));
    u16(quint16(pcm.channels * 2));
    u16(16);
    out.append("data");
    u32(dataBytes);
    for (float s : pcm.samples) u16(quint16(qint16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

QByteArray mp3Bytes(const media::PcmBuffer& pcm, int bitrateKbps) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mp3"));
    media::Mp3Writer writer;
    writer.setSettings({bitrateKbps, pcm.sampleRate, pcm.channels});
    writer.create(path);
    writer.setInputFormat(pcm.channels, pcm.sampleRate);
    writer.write(pcm.samples.data(), pcm.frames());
    writer.close();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

double rms(const std::vector<float>& samples, size_t from, size_t to) {
    to = std::min(to, samples.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

double zeroCrossingHz(const std::vector<float>& interleaved, int channels, int sampleRate) {
    const size_t frames = interleaved.size() / size_t(channels);
    if (frames < 2) return 0;
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < frames; ++i) {
        const float a = interleaved[(i - 1) * size_t(channels)], b = interleaved[i * size_t(channels)];
        if (a < 0 && b >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return double(crossings - 1) * sampleRate / double(last - first);
}

}  // namespace qv::test
