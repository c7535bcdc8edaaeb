/*
 * Declares the page as a ModuleFrame that holds its flow by value: the public overrides pass the
 * host's calls on to the flow, and the private helpers turn the flow's signals into texts and
 * button states.
 */
#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"
#include "app/widgets/lesson_pages.h"
#include "sentences/voice_repeat.h"

class QRadioButton;

namespace qv {

class RecorderPanel;

// Module "语音复读" (VoiceRepeatFrame): the learner steps through a lesson's words or sentences,
// hears each one and records himself to compare. A view over sentences::VoiceRepeat.
class TVoiceRepeatFrame : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceRepeatFrame(AppServices& services, QWidget* parent = nullptr);

    sentences::VoiceRepeat& flow() { return flow_; }

    void StartModule() override;
    void LeaveModule() override;
    std::optional<CourseChoice> currentCourse(CatalogueKind kind) const override;
    void CourseChosen(CatalogueKind kind, const CourseChoice& choice) override;
    void ApplyScheme(const ColorScheme& scheme) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void wire();
    void applyFonts();
    void showItem(const sentences::RepeatItemView& item, int row, int count);
    void showSteps(const sentences::RepeatSteps& steps);

    AppServices& s_;
    // Has the frame as QObject parent and is also a member. Members are destroyed before the
    // QObject base deletes its children, and flow_ leaves the child list then, so it is not
    // deleted twice.
    sentences::VoiceRepeat flow_;
    HeaderPanel header_;
    // The widget pointers from here on are set in build(); their Qt parents own them, so the frame
    // never deletes them.
    QRadioButton* sRadioButton1 = nullptr;  // 单词
    QRadioButton* sRadioButton2 = nullptr;  // 课文
    QFrame* FD_ItemPanel = nullptr;
    QFrame* FD_WordPanel = nullptr;
    QFrame* FD_MeaningPanel = nullptr;
    QLabel* FD_DispLabel = nullptr;
    QLabel* FD_RomanLabel = nullptr;
    QLabel* FD_ChineseLabel = nullptr;
    QLabel* FD_JSPanel = nullptr;
    QToolButton* sSpeedButton11 = nullptr;  // 发 音
    QToolButton* sSpeedButton3 = nullptr;   // 上一个
    QToolButton* sSpeedButton4 = nullptr;   // 下一个
    RecorderPanel* recorder_ = nullptr;
};

}  // namespace qv
