#include "read_translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/named_timer.h"
#include "app/output_folder.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/session.h"
#include "data/table.h"
#include "lesson/word_book_index.h"
#include "media/sound_service.h"
#include "media/wav_file.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"

namespace qv::translation {

namespace {

const QString kNoConnection = QStringLiteral("无法连接至因特网，无法使用在线翻译功能！");
const QString kBadAnswer = QStringLiteral("翻译服务的回答无法识别，未能翻译！");
const QString kTooLong = QStringLiteral("翻译结果太长，无法显示！");
// The program's network library is missing or damaged; the library's own text says which.
const QString kUnavailable = QStringLiteral("无法使用在线翻译功能：%1");
const QString kNothingToRead = QStringLiteral("没有可以朗读的内容！");
const QString kSpeechFailed = QStringLiteral("无法朗读：语音合成失败！");
// The spoken result waits here for its conversion.
const QString kSpokenFile = QStringLiteral("Temp\\ReadTran.wav");

}  // namespace

ReadTranslation::ReadTranslation(AppServices& services, QObject* parent)
    : QObject(parent), s_(services), settings_(services.settings), reader_(services.sound) {
    NameTimer(Timer1, this, "Timer1", 1000, &ReadTranslation::Timer1Timer);
    NameTimer(Timer2, this, "Timer2", 100, &ReadTranslation::Timer2Timer);
    NameTimer(ConvertTimer, this, "ConvertTimer", 100, &ReadTranslation::ConvertTimerTimer);
    connect(&check_, &ConnectionCheck::finished, this, &ReadTranslation::checked);
    connect(&client_, &TranslationClient::finished, this, &ReadTranslation::translationFinished);
    connect(&reader_, &ReadAloud::sentenceStarted, this, [this](int index) {
        const SentenceSpan& span = reader_.sentences().at(index);
        emit sentenceStarted(readingPane_, readingOffset_ + span.start, span.length);
    });
    connect(&reader_, &ReadAloud::finished, this, &ReadTranslation::readingFinished);
    connect(&convertJob_, &BackgroundJob::progress, this, &ReadTranslation::conversionProgress);
    connect(&convertJob_, &BackgroundJob::failed, this, [this](const QString& text) {
        const bool unreadable = convertResult_ && *convertResult_ == ConvertClipJob::Result::ReadFailed;
        message(text, int(unreadable ? MsgIcon::Question : MsgIcon::Error));
    });
    connect(&convertJob_, &BackgroundJob::finished, this, &ReadTranslation::conversionFinished);
    connect(&reader_, &ReadAloud::failed, this, [this](const QString& why) {
        qWarning("read aloud: %s", qUtf8Printable(why));
        endReading();
        message(kSpeechFailed, int(MsgIcon::Warning));
    });
}

ReadTranslation::~ReadTranslation() {
    ++request_;
    lookupPool_.waitForDone();
}

void ReadTranslation::message(const QString& text, int icon) {
    s_.dialogs.messageBox(text, QStringLiteral("提示"), MsgIcon(icon), MsgButton::Ok, dialogParent_);
}

void ReadTranslation::Start() {
    setOutFolder(OutputFolderSetting(s_.settings).outputFolder());
    QDir().mkpath(outFolder_);
    // The identifier of the configuration database; the database is let go of at once.
    appId_.clear();
    try {
        data::Table table(s_.session);
        table.setDatabaseName(QLatin1String(data::kCuTable));
        table.setTableName(QStringLiteral("CuTable"));
        table.open();
        if (!table.isEmpty()) appId_ = table.fieldByName(QStringLiteral("APPID")).asString().trimmed();
        table.close();
    } catch (const data::DbError& e) {
        qWarning("reading translation: no application identifier from the configuration database: %s",
                 qUtf8Printable(e.message()));
    }
    if (data::Database* db = s_.session.find(QLatin1String(data::kCuTable))) db->close();
    Timer1.setInterval(1000);
    Timer1.start();
}

void ReadTranslation::Leave() {
    readingOn_ = false;
    // When this returns a running conversion has stopped and removed its unfinished file.
    convertJob_.waitForDone();
    Timer1.stop();
    Timer2.stop();
    ConvertTimer.stop();
    client_.cancel();
    reader_.stop();
    if (s_.soundService) s_.soundService->StopClip();
}

TranslationEndpoint ReadTranslation::endpoint() const {
    return {settings_.host(), appId_.isEmpty() ? settings_.appId() : appId_};
}

// ---- translation

void ReadTranslation::Timer1Timer() {
    Timer1.stop();
    check_.start(settings_.host());
}

void ReadTranslation::checked(bool reachable) {
    online_ = reachable;
    const bool quiet = quietCheck_;
    quietCheck_ = false;
    if (!reachable && !quiet)
        message(check_.error().isEmpty() ? kNoConnection : kUnavailable.arg(check_.error()),
                int(MsgIcon::Warning));
}

void ReadTranslation::requestTranslation(const QString& source, int fromIndex, int toIndex) {
    if (source.isEmpty()) return;
    pendingText_ = source;
    pendingFrom_ = fromIndex;
    pendingTo_ = toIndex;
    Timer2.start();
}

void ReadTranslation::Timer2Timer() {
    Timer2.stop();
    if (!online_) {
        // Checked again meanwhile; the translation is tried all the same and tells its own failure.
        quietCheck_ = true;
        Timer1.setInterval(300);
        Timer1.start();
    }
    emit targetText(QString());
    ++request_;
    client_.translate(endpoint(), pendingText_, TranslationLanguages::fromCode(pendingFrom_),
                      TranslationLanguages::toCode(pendingTo_));
}

void ReadTranslation::translationFinished(const TranslationResult& result) {
    switch (result.outcome) {
        case TranslationResult::Outcome::Translated:
            online_ = true;
            emit targetText(result.text);
            break;
        case TranslationResult::Outcome::NoConnection: {
            // Offline, a word or phrase of the word books still gets its meanings from there; the
            // books are read once, on the look-up thread, at the first such look-up.
            if (!books_) books_ = std::make_shared<lesson::WordBookIndex>(lesson::WordBookSourcesOf(s_));
            const quint64 request = request_;
            const QString text = pendingText_;
            lookupPool_.start([this, request, books = books_, text] {
                const QStringList meanings = lesson::LookUpInWordBooks(*books, text);
                QMetaObject::invokeMethod(
                    this, [this, request, meanings] { lookedUp(request, meanings); }, Qt::QueuedConnection);
            });
            break;
        }
        case TranslationResult::Outcome::BadAnswer:
            message(kBadAnswer, int(MsgIcon::Warning));
            break;
        case TranslationResult::Outcome::TooLong:
            message(kTooLong, int(MsgIcon::Warning));
            break;
        case TranslationResult::Outcome::Unavailable:
            message(kUnavailable.arg(result.text), int(MsgIcon::Error));
            break;
    }
}

void ReadTranslation::lookedUp(quint64 request, const QStringList& meanings) {
    if (request != request_) return;
    if (meanings.isEmpty())
        message(kNoConnection, int(MsgIcon::Warning));
    else
        emit targetText(lesson::WordBookAnswer(meanings));
}

// ---- reading aloud

void ReadTranslation::rememberSelection(Pane pane, int start, const QString& selected) {
    const QString trimmed = selected.trimmed();
    if (trimmed.isEmpty()) return;
    selectionPane_ = pane;
    selection_ = trimmed;
    // Where the trimmed text begins in the pane.
    selectionStart_ = start + int(selected.indexOf(trimmed.at(0)));
}

bool ReadTranslation::startReading(Pane pane, const QString& text, int offset, int speed, bool convert) {
    stopReading();
    // A conversion still winding down ends before the new reading starts, so its end cannot end it.
    convertJob_.waitForDone();
    readingPane_ = pane;
    readingOffset_ = offset;
    readingText_ = text;
    convert_ = convert;
    readingOn_ = true;
    if (!reader_.start(text, speed)) {
        readingOn_ = false;
        message(kNothingToRead, int(MsgIcon::Information));
        return false;
    }
    return true;
}

bool ReadTranslation::reading() const {
    return reader_.running() || ConvertTimer.isActive() || convertJob_.isRunning();
}

void ReadTranslation::stopReading() {
    const bool was = reading();
    ConvertTimer.stop();
    reader_.stop();
    // A running conversion ends at its next block, removes its unfinished file and then ends the
    // reading itself.
    convertJob_.stop();
    readingOn_ = false;
    if (was && !convertJob_.isRunning()) emit readingEnded();
}

void ReadTranslation::endReading() {
    readingOn_ = false;
    emit readingEnded();
}

void ReadTranslation::clipFinished(quint64 playId) {
    reader_.clipFinished(playId);
}

void ReadTranslation::readingFinished() {
    if (!convert_ || !readingOn_) {
        endReading();
        return;
    }
    // The conversion's two files: the spoken result, and an MP3 named after the text's first words
    // that leaves earlier results in the folder as they are.
    convertInput_ = s_.folder.path(kSpokenFile);
    convertOutput_ = outFolder_ + ReadAloudFileName(readingText_, [this](const QString& n) {
                         return QFile::exists(outFolder_ + n);
                     });
    QDir().mkpath(QFileInfo(convertInput_).path());
    media::WriteWavFile(convertInput_, reader_.spoken());
    ConvertTimer.start();
}

void ReadTranslation::ConvertTimerTimer() {
    ConvertTimer.stop();
    if (!ConvertClip(convertOutput_, convertInput_)) endReading();
}

bool ReadTranslation::ConvertClip(const QString& output, const QString& input) {
    // Only copies go to the job's thread; the result comes back through this shared slot.
    auto result = std::make_shared<ConvertClipJob::Result>(ConvertClipJob::Result::Done);
    const bool started = convertJob_.start([output, input, result](const JobControl& job) {
        *result = ConvertClipJob::run(output, input, job);
        switch (*result) {
            case ConvertClipJob::Result::CreateFailed:
                return QStringLiteral("MP3文件建立失败！");
            case ConvertClipJob::Result::ReadFailed:
                return QDir::toNativeSeparators(input) + QStringLiteral(" 文件读取失败！");
            case ConvertClipJob::Result::Done:
            case ConvertClipJob::Result::Stopped:
                break;
        }
        return QString();
    });
    if (started) convertResult_ = result;
    return started;
}

void ReadTranslation::conversionFinished(bool stopped) {
    const bool done = convertResult_ && *convertResult_ == ConvertClipJob::Result::Done;
    convertResult_.reset();
    if (done && !stopped && s_.soundService) s_.soundService->PlayFeedbackSound(2, QStringLiteral("ok.wav"));
    endReading();
}

// ---- output folder

void ReadTranslation::setOutFolder(const QString& folder) {
    outFolder_ = OutputFolderSetting::AsFolderPath(folder);
    emit outFolderChanged(outFolder_);
}

void ReadTranslation::openOutFolder() {
    s_.desktop.openFolder(outFolder_);
}

}  // namespace qv::translation
