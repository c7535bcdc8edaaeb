// How well an independent recogniser understands the shipped word recordings: pocketsphinx with its
// US English model and the course's own words as its grammar, on a fixed sample of the course's
// words. The same words read by espeak-ng's en-us voice (the program's voice before the natural
// one) are scored beside them, so the figure means something, and so are the words' British
// recordings (espeak-ng reading the books' IPA; a US model hears British vowels less well, but a
// broken conversion of the IPA would make them unintelligible). A sample of course sentences is
// scored by its word error rate under the recogniser's general language model, shipped clips
// against espeak-ng's.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "clip_set.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/query.h"
#include "data/session.h"
#include "media/audio_reader.h"
#include "media/format_converter.h"
#include "media/speech_synth.h"
#include "media/wav_file.h"
#include "mocks/scripted_dialogs.h"
#include "pcm_tools.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace qv;

namespace {

const QString kModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us");
constexpr int kSample = 120;
constexpr int kSentenceSample = 40;
// How many fewer words the British recordings (the books' IPA read as phonemes) may be heard right
// than the same voice reading the words' spelling: the recogniser's spread on 120 words, while a
// wrong conversion of the IPA costs far more.
constexpr int kBritishSpread = 6;

struct ShippedWord {
    QString word;
    QByteArray clip;
    QByteArray british;  // the word's British recording
};

// Calls `read` with the session once each shipped book of the catalogue table `bookTable` (words
// or sentences) is opened as the current `kind` book.
void forEachShippedBook(const QString& folderPath, const char* bookTable, const QString& kind,
                        const std::function<void(data::Session&, const data::CipherKeys&)>& read) {
    const ProgramFolder folder(folderPath);
    const IniFile settings(QDir(folderPath).filePath(QStringLiteral("Config.ini")));
    const data::CipherKeys keys(&settings);
    data::Session session;
    data::configureMainConnections(session, folder, keys);
    test::ScriptedDialogs dialogs;
    QStringList books;
    {
        data::Query q(session);
        q.setDatabaseName(data::kMenuData);
        q.setSqlText(
            QStringLiteral("select Book, DBFileName from %1 order by ID").arg(QLatin1String(bookTable)));
        q.open();
        for (q.first(); !q.eof(); q.next())
            if (q.fieldByName("DBFileName").asString() != QLatin1String("u_Data.dat"))
                books << q.fieldByName("Book").asString();
    }
    for (const QString& book : books) {
        data::OpenBookDatabase(session, folder, keys, dialogs, kind, book);
        read(session, keys);
    }
}

// Every single-word entry of the shipped word books with its English recording.
QList<ShippedWord> shippedWords(const QString& folderPath) {
    QList<ShippedWord> out;
    forEachShippedBook(folderPath, "TB_cBook", QStringLiteral("Word"),
                       [&](data::Session& session, const data::CipherKeys& keys) {
                           data::Query q(session);
                           q.setDatabaseName(data::kWordData);
                           q.setSqlText(QStringLiteral(
                               "select w.DanCi, w.Sound_Qv, a.Sound_Ying from TB_Word w left join "
                               "TB_WordAccent a on a.DanCi=w.DanCi and a.Lesson=w.Lesson order by w.ID"));
                           q.open();
                           for (q.first(); !q.eof(); q.next()) {
                               const QString word = data::DecipherForeign(q.fieldByName("DanCi").asString(),
                                                                          keys.wordFieldKey())
                                                        .trimmed()
                                                        .toLower();
                               static const QRegularExpression letters(QStringLiteral("^[a-z]+$"));
                               if (letters.match(word).hasMatch())
                                   out.push_back({word, q.fieldByName("Sound_Qv").asBytes(),
                                                  q.fieldByName("Sound_Ying").asBytes()});
                           }
                       });
    return out;
}

struct ShippedSentence {
    QString text;
    QByteArray clip;
};

// Every sentence of the shipped sentence books with its English recording.
QList<ShippedSentence> shippedSentences(const QString& folderPath) {
    QList<ShippedSentence> out;
    forEachShippedBook(folderPath, "TB_jBook", QStringLiteral("Sentence"),
                       [&](data::Session& session, const data::CipherKeys& keys) {
                           data::Query q(session);
                           q.setDatabaseName(data::kSentenceData);
                           q.setSqlText(QStringLiteral("select JuZi, Sound_Qv from TB_Sentence order by ID"));
                           q.open();
                           for (q.first(); !q.eof(); q.next())
                               out.push_back({data::DecipherForeign(q.fieldByName("JuZi").asString(),
                                                                    keys.sentenceFieldKey()),
                                              q.fieldByName("Sound_Qv").asBytes()});
                       });
    return out;
}

// The pronouncing dictionary's entries for the given words ("word", "word(2)" ...).
QStringList dictionaryLines(const QSet<QString>& words) {
    QFile dict(kModel + QStringLiteral("/cmudict-en-us.dict"));
    if (!dict.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    while (!dict.atEnd()) {
        const QString line = QString::fromUtf8(dict.readLine()).trimmed();
        QString head = line.section(' ', 0, 0);
        head = head.section('(', 0, 0);
        if (words.contains(head)) lines << line;
    }
    return lines;
}

// 16 kHz mono with a third of a second of silence on either side: the recogniser measures the
// background before the speech, and the shipped clips are cut close to their speech.
bool writeRecognizerWav(const QString& path, const media::PcmBuffer& pcm) {
    media::FormatConverter convert(pcm.sampleRate, pcm.channels, 16000, 1);
    media::PcmBuffer out;
    out.sampleRate = 16000;
    out.channels = 1;
    out.samples.assign(16000 / 3, 0.0f);
    convert.process(pcm.samples.data(), qint64(pcm.samples.size()) / pcm.channels, out.samples);
    convert.flush(out.samples);
    out.samples.insert(out.samples.end(), 16000 / 3, 0.0f);
    return media::WriteWavFile(path, out);
}

// Runs the recogniser over the numbered WAV files 0..count-1 of `dir` with the given language model
// or grammar arguments; what it heard in each, or an empty list when it could not run.
QStringList hypotheses(const QString& dir, int count, const QStringList& model) {
    QFile ctl(dir + QStringLiteral("/files.ctl"));
    if (!ctl.open(QIODevice::WriteOnly)) return {};
    for (int i = 0; i < count; ++i) ctl.write(QByteArray::number(i) + '\n');
    ctl.close();
    QProcess ps;
    ps.setProcessChannelMode(QProcess::MergedChannels);
    const QString hyp = dir + QStringLiteral("/out.hyp");
    ps.start(QStringLiteral("pocketsphinx_batch"),
             QStringList{"-hmm", kModel + "/en-us", "-ctl", ctl.fileName(), "-cepdir", dir, "-cepext", ".wav",
                         "-adcin", "yes", "-adchdr", "44", "-hyp", hyp} +
                 model);
    if (!ps.waitForFinished(300000) || ps.exitCode() != 0) {
        qWarning().noquote() << ps.readAll().right(2000);
        return {};
    }
    QFile out(hyp);
    if (!out.open(QIODevice::ReadOnly)) return {};
    QStringList heard(count);
    while (!out.atEnd()) {
        // "words (id score)", or "(id score)" when nothing was heard
        QStringList f = QString::fromUtf8(out.readLine()).simplified().split(' ');
        if (f.size() < 2) continue;
        const int id = f.at(f.size() - 2).mid(1).toInt();
        f.resize(f.size() - 2);
        if (id >= 0 && id < count) heard[id] = f.join(' ');
    }
    return heard;
}

// How many of the numbered files the recogniser heard as their expected word; -1 when it failed.
int recognised(const QString& dir, const QStringList& expected, const QString& dictPath,
               const QString& gramPath) {
    const QStringList heard = hypotheses(dir, int(expected.size()), {"-dict", dictPath, "-jsgf", gramPath});
    if (heard.isEmpty()) return -1;
    int hits = 0;
    for (int i = 0; i < expected.size(); ++i) hits += heard[i] == expected[i] ? 1 : 0;
    return hits;
}

// A sentence as the recogniser writes words: lower case, without punctuation.
QStringList spokenWords(const QString& sentence) {
    QString s = sentence.toLower();
    s.replace(QChar(0x2019), QLatin1Char('\''));
    s.replace(QRegularExpression(QStringLiteral("[^a-z' ]")), QStringLiteral(" "));
    return s.split(' ', Qt::SkipEmptyParts);
}

// Word edits (substitutions, insertions, deletions) that turn `heard` into `said`.
int wordEdits(const QStringList& said, const QStringList& heard) {
    std::vector<int> row(size_t(heard.size()) + 1);
    for (int j = 0; j <= heard.size(); ++j) row[size_t(j)] = j;
    for (int i = 1; i <= said.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= heard.size(); ++j) {
            const int up = row[size_t(j)];
            row[size_t(j)] =
                std::min({up + 1, row[size_t(j) - 1] + 1, diagonal + (said[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row.back();
}

// The word error rate in percent over numbered sentence files; -1 when the recogniser failed.
double wordErrorRate(const QString& dir, const QStringList& sentences) {
    const QStringList heard =
        hypotheses(dir, int(sentences.size()),
                   {"-lm", kModel + "/en-us.lm.bin", "-dict", kModel + "/cmudict-en-us.dict"});
    if (heard.isEmpty()) return -1;
    int edits = 0, words = 0;
    for (int i = 0; i < sentences.size(); ++i) {
        const QStringList said = spokenWords(sentences[i]);
        edits += wordEdits(said, heard[i].split(' ', Qt::SkipEmptyParts));
        words += int(said.size());
    }
    return words ? 100.0 * edits / words : -1;
}

// espeak-ng's clip of a text made by the same recipe as the shipped ones (trimmed, brought to the
// loudness, encoded and decoded again).
media::PcmBuffer espeakClip(media::SpeechSynth& synth, const QString& text,
                            const media::VoiceSettings& voice = {QStringLiteral("en-us"), 145, 50}) {
    const tools::RecordingStyle style;
    media::PcmBuffer old = synth.speak(text, voice);
    tools::pcm::trimSilence(old, style.trim);
    tools::pcm::normalizeLoudness(old, style.loudnessDb, style.peakCeiling);
    return media::decodeMemory(tools::pcm::toMp3(old, style.format));
}

}  // namespace

class TestVoiceRecognition : public QObject {
    Q_OBJECT

private slots:
    void shippedWordsAreUnderstood() {
        const QString course = QString::fromLocal8Bit(qgetenv("QUORVEL_SHIPPED_COURSE"));
        QVERIFY2(QFileInfo(course + "/data/m_Data.dat").exists(), "the shipped course is not built");
        QVERIFY2(!QStandardPaths::findExecutable("pocketsphinx_batch").isEmpty(),
                 "pocketsphinx is missing (scripts/setup.sh installs it)");

        const QList<ShippedWord> all = shippedWords(course);
        QSet<QString> vocabulary;
        for (const ShippedWord& w : all) vocabulary.insert(w.word);
        const QStringList dict = dictionaryLines(vocabulary);
        QSet<QString> known;
        for (const QString& line : dict) known.insert(line.section(' ', 0, 0).section('(', 0, 0));
        QVERIFY2(known.size() > 500,
                 qPrintable(QStringLiteral("%1 course words in the dictionary").arg(known.size())));

        // A fixed sample spread over all books: every n-th distinct word the dictionary knows.
        QList<ShippedWord> candidates;
        QSet<QString> seen;
        for (const ShippedWord& w : all)
            if (known.contains(w.word) && !seen.contains(w.word)) candidates << w, seen.insert(w.word);
        QList<ShippedWord> sample;
        const double step = double(candidates.size()) / kSample;
        for (int i = 0; i < kSample; ++i) sample << candidates.at(int(i * step));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dictPath = dir.filePath("words.dict"), gramPath = dir.filePath("words.gram");
        {
            QFile f(dictPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(dict.join('\n').toUtf8() + '\n');
            QFile g(gramPath);
            QVERIFY(g.open(QIODevice::WriteOnly));
            QStringList words(known.begin(), known.end());
            words.sort();
            g.write("#JSGF V1.0;\ngrammar words;\npublic <w> = " + words.join(" | ").toUtf8() + ";\n");
        }

        QStringList expected;
        for (const char* sub : {"natural", "espeak", "british", "spelt"}) QDir().mkpath(dir.filePath(sub));
        media::SpeechSynth synth;
        for (int i = 0; i < sample.size(); ++i) {
            expected << sample[i].word;
            const media::PcmBuffer shipped = media::decodeMemory(sample[i].clip);
            QVERIFY2(!shipped.isEmpty(), qPrintable(sample[i].word));
            QVERIFY(writeRecognizerWav(dir.filePath(QStringLiteral("natural/%1.wav").arg(i)), shipped));
            QVERIFY(writeRecognizerWav(dir.filePath(QStringLiteral("espeak/%1.wav").arg(i)),
                                       espeakClip(synth, sample[i].word)));
            const media::PcmBuffer british = media::decodeMemory(sample[i].british);
            QVERIFY2(!british.isEmpty(), qPrintable(sample[i].word + " has no British recording"));
            QVERIFY(writeRecognizerWav(dir.filePath(QStringLiteral("british/%1.wav").arg(i)), british));
            QVERIFY(writeRecognizerWav(dir.filePath(QStringLiteral("spelt/%1.wav").arg(i)),
                                       espeakClip(synth, sample[i].word, media::britishVoice())));
        }
        const int natural = recognised(dir.filePath("natural"), expected, dictPath, gramPath);
        const int espeak = recognised(dir.filePath("espeak"), expected, dictPath, gramPath);
        const int british = recognised(dir.filePath("british"), expected, dictPath, gramPath);
        const int spelt = recognised(dir.filePath("spelt"), expected, dictPath, gramPath);
        QVERIFY(natural >= 0 && espeak >= 0 && british >= 0 && spelt >= 0);
        const auto share = [](int n) { return 100.0 * n / kSample; };
        qInfo(
            "recognised of %d: shipped clips %d (%.0f %%), espeak-ng en-us %d (%.0f %%); British clips %d "
            "(%.0f %%), the British voice reading the spelling %d (%.0f %%)",
            kSample, natural, share(natural), espeak, share(espeak), british, share(british), spelt,
            share(spelt));
        QVERIFY2(natural * 100 >= kSample * 80,
                 "the shipped recordings are understood less than 80 % of the time");
        QVERIFY2(british + kBritishSpread >= spelt,
                 "the British recordings are understood less often than the same voice reading the spelling");
    }

    // Whole sentences under the recogniser's general model: fewer words misheard in the shipped
    // clips than in espeak-ng's of the same sentences.
    void shippedSentencesAreUnderstood() {
        const QString course = QString::fromLocal8Bit(qgetenv("QUORVEL_SHIPPED_COURSE"));
        QVERIFY2(QFileInfo(course + "/data/m_Data.dat").exists(), "the shipped course is not built");
        QVERIFY2(!QStandardPaths::findExecutable("pocketsphinx_batch").isEmpty(),
                 "pocketsphinx is missing (scripts/setup.sh installs it)");
        const QList<ShippedSentence> all = shippedSentences(course);
        QVERIFY(all.size() >= kSentenceSample);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* sub : {"natural", "espeak"}) QDir().mkpath(dir.filePath(sub));
        media::SpeechSynth synth;
        QStringList sentences;
        const double step = double(all.size()) / kSentenceSample;
        for (int i = 0; i < kSentenceSample; ++i) {
            const ShippedSentence& s = all.at(int(i * step));
            sentences << s.text;
            QVERIFY(writeRecognizerWav(dir.filePath(QStringLiteral("natural/%1.wav").arg(i)),
                                       media::decodeMemory(s.clip)));
            QVERIFY(writeRecognizerWav(dir.filePath(QStringLiteral("espeak/%1.wav").arg(i)),
                                       espeakClip(synth, s.text)));
        }
        const double natural = wordErrorRate(dir.filePath("natural"), sentences);
        const double espeak = wordErrorRate(dir.filePath("espeak"), sentences);
        QVERIFY(natural >= 0 && espeak >= 0);
        qInfo("word error rate over %d sentences: shipped clips %.0f %%, espeak-ng en-us %.0f %%",
              kSentenceSample, natural, espeak);
        QVERIFY2(natural < espeak, "the shipped sentences are misheard as often as espeak-ng's");
    }
};

QTEST_GUILESS_MAIN(TestVoiceRecognition)
#include "tst_voice_recognition.moc"
