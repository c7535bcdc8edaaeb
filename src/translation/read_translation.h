#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>

#include "app/app_services.h"
#include "app/clip_end_listener.h"
#include "platform/background_job.h"
#include "translation/convert_clip.h"
#include "translation/read_aloud.h"
#include "translation/read_tran_settings.h"
#include "translation/translation_client.h"

class QWidget;

namespace qv::lesson {
class WordBookIndex;
}

namespace qv::translation {

// The reading translation module without its widgets: the connection check, translating the
// source text through the service, reading a text aloud sentence by sentence and turning the
// spoken result into an MP3 file in the output folder. The frame shows what it reports.
class ReadTranslation : public QObject, public ClipEndListener {
    Q_OBJECT
public:
    // Which pane a text comes from.
    enum Pane { NoPane = 0, SourcePane = 1, TargetPane = 2 };

    ReadTranslation(AppServices& services, QObject* parent = nullptr);
    ~ReadTranslation() override;
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // Reads the output folder (creating it) and the application identifier, arms the connection check.
    void Start();
    // The leave steps: reading and the word player stopped, a running conversion stopped and
    // waited for.
    void Leave();

    // ---- translation
    // Arms the translation of `source` (nothing for an empty text).
    void requestTranslation(const QString& source, int fromIndex, int toIndex);
    void Timer1Timer();  // the connection check
    void Timer2Timer();  // the translation
    bool online() const { return online_; }
    TranslationEndpoint endpoint() const;
    TranslationClient& client() { return client_; }
    ConnectionCheck& connectionCheck() { return check_; }

    // ---- reading aloud
    // The learner released the mouse over a pane with this selection (when mouse-selection reading
    // is on); `start` is where the selection begins in the pane's text.
    void rememberSelection(Pane pane, int start, const QString& selected);
    Pane selectionPane() const { return selectionPane_; }
    const QString& selection() const { return selection_; }
    int selectionStart() const { return selectionStart_; }
    // Starts reading `text` of `pane` (starting at `offset` in it); with `convert` the spoken
    // result goes into an MP3 file when the reading has ended. False when there is nothing to read.
    // Reading (and its conversion) ends with readingEnded().
    bool startReading(Pane pane, const QString& text, int offset, int speed, bool convert);
    // Also stops a running conversion: its unfinished MP3 is removed, the spoken result kept.
    void stopReading();
    bool reading() const;
    void setConvert(bool on) { convert_ = on; }
    ReadAloud& readAloud() { return reader_; }

    void clipFinished(quint64 playId) override;
    void ConvertTimerTimer();
    // Starts writing `input` (".WAV" or ".MP3") as an MP3 file `output` on the conversion job,
    // which deletes the input when done; progress comes as conversionProgress(). False while a
    // conversion runs.
    bool ConvertClip(const QString& output, const QString& input);
    const QString& conversionOutput() const { return convertOutput_; }
    bool converting() const { return convertJob_.isRunning(); }

    // ---- output folder (always ending in a separator)
    const QString& outFolder() const { return outFolder_; }
    void setOutFolder(const QString& folder);
    void openOutFolder();

signals:
    void targetText(const QString& text);
    void sentenceStarted(int pane, int start, int length);
    void readingEnded();
    void outFolderChanged(const QString& folder);
    // Seconds of the spoken result converted so far, of `total`.
    void conversionProgress(int done, int total);

private:
    void checked(bool reachable);
    void translationFinished(const TranslationResult& result);
    void lookedUp(quint64 request, const QStringList& meanings);
    void readingFinished();
    void endReading();
    void message(const QString& text, int icon);
    void conversionFinished(bool stopped);

    AppServices& s_;
    ReadTranSettings settings_;
    QWidget* dialogParent_ = nullptr;  // the frame, which owns this object
    TranslationClient client_;
    ConnectionCheck check_;
    ReadAloud reader_;
    QTimer Timer1;
    QTimer Timer2;
    QTimer ConvertTimer;

    bool online_ = false;
    bool quietCheck_ = false;  // a check started by a translation, whose own result tells the learner
    QString appId_;            // from the configuration database; empty: the settings' identifier
    QString outFolder_;
    QString pendingText_;
    quint64 request_ = 0;     // counts translations, so a late word-book answer of an old one is dropped
    QThreadPool lookupPool_;  // looks words up in the word books while the service cannot be reached
    std::shared_ptr<lesson::WordBookIndex> books_;
    int pendingFrom_ = 0;
    int pendingTo_ = 0;

    Pane selectionPane_ = NoPane;
    QString selection_;
    int selectionStart_ = 0;
    Pane readingPane_ = NoPane;
    int readingOffset_ = 0;
    QString readingText_;
    bool convert_ = false;
    // From the start of a reading until it is stopped or ended: the end of the spoken part only
    // goes on to a conversion while it is set.
    bool readingOn_ = false;
    QString convertOutput_;
    QString convertInput_;
    // What the running conversion ended with; written on its thread, read once it has finished.
    std::shared_ptr<ConvertClipJob::Result> convertResult_;
    // Last: it joins the conversion's thread before anything else here goes.
    BackgroundJob convertJob_;
};

}  // namespace qv::translation
