#include "clip_router.h"

#include <QTimer>

#include "app/auto_speak_host.h"
#include "app/repetition_rule.h"
#include "app/shell_state.h"
#include "media/sound_play.h"
#include "platform/ini_file.h"

namespace qv {

ClipRouter::ClipRouter(ShellState& shell, IniFile& settings, std::function<QObject*()> activeModule,
                       QObject* parent)
    : QObject(parent), shell_(shell), settings_(settings), activeModule_(std::move(activeModule)) {}

void ClipRouter::attach(media::SoundPlay& play) {
    connect(&play, &media::SoundPlay::stopped, this, [this](int player) {
        if (player == media::SoundPlay::kWordPlayer) ClipFinished();
    });
}

void ClipRouter::ClipFinished() {
    if (!shell_.autoPlay) return;
    QObject* target = activeModule_ ? activeModule_() : nullptr;
    if (!target) return;
    switch (shell_.moduleCode) {
        case 4:
        case 6:
        case 7:
            applyRepetitionRule(target, shell_.moduleCode);
            break;
        case 9:
        case 10:
            if (auto* hook = dynamic_cast<ClipFinishedHook*>(target)) hook->clipFinished();
            break;
        default:
            break;
    }
}

void ClipRouter::applyRepetitionRule(QObject* target, int moduleCode) {
    auto* host = dynamic_cast<AutoSpeakHost*>(target);
    if (!host) return;
    if ((moduleCode == 4 || moduleCode == 7) && !host->autoSpeakPageShown()) return;
    AutoSpeakState& state = host->autoSpeakState();
    if (moduleCode == 7 && state.skipNextClipEnd) {
        state.skipNextClipEnd = false;
        return;
    }
    const QString section = host->autoSpeakSection();
    RepetitionInput in;
    in.justPlayed = state.lastClip;
    in.foreignCount = state.foreignCount;
    in.chineseCount = state.chineseCount;
    in.pauseSeconds = settings_.readInteger(section, QStringLiteral("JGTime"), 2);
    in.speakChinese = settings_.readBool(section, QStringLiteral("SpeakChinese"), true);
    const RepetitionStep step = nextRepetitionStep(in);
    state.foreignCount = step.foreignCount;
    state.chineseCount = step.chineseCount;
    if (QTimer* timer = host->autoSpeakTimer(step.timer)) {
        timer->setInterval(step.intervalMs);
        timer->start();
    }
}

}  // namespace qv
