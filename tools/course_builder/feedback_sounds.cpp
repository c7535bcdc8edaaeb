#include "feedback_sounds.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "pcm_tools.h"

namespace qv::tools {

namespace {

constexpr int kRate = 44100;

enum class Timbre { Chime, Soft, Bell, Buzz, Tick };

struct Note {
    double frequency;
    double start;   // seconds
    double length;  // seconds
    double level;
    Timbre timbre;
    double decay = 0.25;  // seconds for the level to fall to 1/e
};

double waveAt(Timbre timbre, double f, double t, double age) {
    const double w = 2 * std::numbers::pi * f * t;
    switch (timbre) {
        case Timbre::Chime:
            return std::sin(w) + 0.35 * std::exp(-age * 6) * std::sin(2 * w) +
                   0.12 * std::exp(-age * 10) * std::sin(3 * w);
        case Timbre::Soft:
            return std::sin(w) + std::sin(3 * w) / 6 + std::sin(5 * w) / 15;
        case Timbre::Bell: {
            const double index = 2.2 * std::exp(-age * 4);
            return std::sin(w + index * std::sin(2 * w * 1.4));
        }
        case Timbre::Buzz: {
            const double index = 2.5;
            return std::sin(w + index * std::sin(0.5 * w));
        }
        case Timbre::Tick:
            return std::sin(w) * std::exp(-age * 400);
    }
    return 0;
}

media::PcmBuffer render(const std::vector<Note>& notes, double seconds) {
    media::PcmBuffer pcm = pcm::silence(kRate, 1, int(seconds * 1000));
    const double attack = 0.006;
    const double release = 0.03;
    for (const Note& n : notes) {
        const qint64 first = qint64(n.start * kRate);
        const qint64 count = qint64(n.length * kRate);
        for (qint64 i = 0; i < count && first + i < qint64(pcm.samples.size()); ++i) {
            const double age = double(i) / kRate;
            double env = std::exp(-age / n.decay);
            if (age < attack) env *= age / attack;
            if (age > n.length - release) env *= std::max(0.0, (n.length - age) / release);
            const double t = double(first + i) / kRate;
            pcm.samples[size_t(first + i)] += float(n.level * env * waveAt(n.timbre, n.frequency, t, age));
        }
    }
    pcm::normalizePeak(pcm, 0.8f);
    return pcm;
}

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

media::PcmBuffer jingle(const QString& name) {
    using T = Timbre;
    if (name == QLatin1String("ok.wav"))
        return render(
            {{noteHz(88), 0.0, 0.12, 0.8, T::Chime, 0.2}, {noteHz(93), 0.09, 0.35, 1.0, T::Chime, 0.18}},
            0.46);
    if (name == QLatin1String("no.wav"))
        return render(
            {{noteHz(69), 0.0, 0.16, 0.9, T::Soft, 0.3}, {noteHz(65), 0.15, 0.3, 1.0, T::Soft, 0.22}}, 0.47);
    if (name == QLatin1String("fail.wav"))
        return render({{noteHz(67), 0.0, 0.18, 0.9, T::Soft, 0.4},
                       {noteHz(63), 0.17, 0.18, 0.9, T::Soft, 0.4},
                       {noteHz(60), 0.34, 0.5, 1.0, T::Soft, 0.35}},
                      0.86);
    if (name == QLatin1String("click.wav"))
        return render({{noteHz(100), 0.0, 0.04, 1.0, T::Tick, 0.02}}, 0.05);
    if (name == QLatin1String("WRONG.wav"))
        return render(
            {{noteHz(45), 0.0, 0.17, 1.0, T::Buzz, 0.5}, {noteHz(45), 0.23, 0.22, 1.0, T::Buzz, 0.4}}, 0.47);
    if (name == QLatin1String("pass.wav"))
        return render({{noteHz(72), 0.0, 0.12, 0.8, T::Chime, 0.3},
                       {noteHz(76), 0.09, 0.12, 0.8, T::Chime, 0.3},
                       {noteHz(79), 0.18, 0.12, 0.8, T::Chime, 0.3},
                       {noteHz(84), 0.27, 0.4, 1.0, T::Chime, 0.25}},
                      0.7);
    if (name == QLatin1String("Win.wav"))
        return render({{noteHz(67), 0.0, 0.13, 0.7, T::Bell, 0.3},
                       {noteHz(72), 0.12, 0.13, 0.7, T::Bell, 0.3},
                       {noteHz(76), 0.24, 0.13, 0.7, T::Bell, 0.3},
                       {noteHz(79), 0.36, 0.2, 0.8, T::Bell, 0.3},
                       {noteHz(72), 0.52, 0.95, 0.5, T::Bell, 0.6},
                       {noteHz(76), 0.52, 0.95, 0.5, T::Bell, 0.6},
                       {noteHz(79), 0.52, 0.95, 0.5, T::Bell, 0.6},
                       {noteHz(84), 0.52, 0.95, 0.6, T::Bell, 0.6}},
                      1.5);
    return {};
}

}  // namespace

const QStringList& feedbackSoundNames() {
    static const QStringList names = {"ok.wav",    "no.wav",   "fail.wav", "click.wav",
                                      "WRONG.wav", "pass.wav", "Win.wav"};
    return names;
}

QByteArray feedbackSound(const QString& name) {
    const media::PcmBuffer pcm = jingle(name);
    return pcm.samples.empty() ? QByteArray() : pcm::toWav(pcm);
}

QByteArray silenceMp3(int seconds) {
    return pcm::toMp3(pcm::silence(kRate, 2, seconds * 1000), media::Mp3Settings{128, kRate, 2});
}

}  // namespace qv::tools
