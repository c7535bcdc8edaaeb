#pragma once

#include <memory>

#include "app/app_services.h"
#include "app/widgets/lesson_frame.h"
#include "words/first_memorization.h"
#include "words/word_frame01_pages.h"

class QStackedWidget;

namespace qv {

class WordGridModel;

// Module "单词初记" (WordFrame01): learning the words of one lesson in four modes, browse with
// automatic playback (page 0), read after the recording (page 1), word-by-word judgement (page 2)
// and spelling (page 3). A view: the learning logic is words::FirstMemorization, whose signals
// this frame shows and to which it passes the learner's actions.
class TWordFrame01 : public LessonFrame {
    Q_OBJECT
public:
    TWordFrame01(AppServices& services, QWidget* parent = nullptr);
    ~TWordFrame01() override;

    void StartModule() override;
    bool currentWord(WordRecord* word) const override;
    void ApplyScheme(const ColorScheme& scheme) override;
    bool forwardedKey(int key) override;
    FullScreenSource* fullScreenSource() override { return &flow_.browse(); }
    ClipEndListener* clipEndListener() override { return &flow_.autoSpeak(); }

    words::FirstMemorization& flow() { return flow_; }
    data::Query* workTable() { return &flow_.lesson().work(); }
    int currentPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void wireHeader();
    void wireBrowse();
    void wireReadAfter();
    void wireDrills();
    void wireFlow();
    void applyFonts();
    void showMode(int mode, const QList<int>& images);
    void showHeader(const lesson::HeaderView& h);
    void showRow(int mode, const words::RowView& row);
    void showSteps(bool prior, bool next);
    void showPlaying(bool playing);
    void setGridSource(bool on);
    void syncGrid(int recNo);
    void focusDisplay();
    void showHint();
    void showFullScreen();
    words::DrillPage& drillPage(int mode) { return mode == 3 ? judge_ : spell_; }

    AppServices& s_;
    words::FirstMemorization flow_;
    HeaderPanel header_;
    ModeBar modes_;
    QStackedWidget* sPageControl1 = nullptr;
    BrowsePage browse_;
    words::ReadAfterPage readAfter_;
    words::DrillPage judge_;
    words::DrillPage spell_;
    WordGridModel* gridModel_ = nullptr;
};

}  // namespace qv
