#pragma once

#include "app/app_services.h"
#include "app/widgets/lesson_frame.h"
#include "words/word_frame01_pages.h"
#include "words/word_frame02_pages.h"
#include "words/word_review.h"

class QStackedWidget;
class QFrame;
class QLabel;
class QPushButton;

namespace qv {

// Module "单词复习" (WordFrame02): reviewing the words of a lesson in three modes, recall (page 0),
// hear and choose (page 1) and dictation (page 2). A view over words::WordReview; it shares the
// header and the mode bar with the first-memorization frame.
class TWordFrame02 : public LessonFrame {
    Q_OBJECT
public:
    TWordFrame02(AppServices& services, QWidget* parent = nullptr);
    ~TWordFrame02() override;

    void StartModule() override;
    bool currentWord(WordRecord* word) const override;
    void ApplyScheme(const ColorScheme& scheme) override;
    QList<QAction*> courseMenuHead(CatalogueKind kind) override;

    words::WordReview& flow() { return flow_; }
    int currentPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void wireHeader();
    void wireRecall();
    void wireChoose();
    void wireDictation();
    void wireFlow();
    void showMode(int mode, const QList<int>& images);
    void showCounters(int mode, int done, int total);
    void applyFonts();
    void applyChooseFonts();
    void showHint();

    AppServices& s_;
    words::WordReview flow_;
    HeaderPanel header_;
    ModeBar modes_;
    QStackedWidget* sPageControl1 = nullptr;
    WordNotesPanel notes_;  // the forms and the example once the answer is shown
    words::RecallPage recall_;
    words::ChoosePage choose_;
    words::DictationPage dictation_;
    QAction* todayAction_ = nullptr;
};

}  // namespace qv
