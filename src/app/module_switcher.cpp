#include "module_switcher.h"

#include <QtDebug>

#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/session.h"
#include "learning_log.h"
#include "module_protocol.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "shell_state.h"
#include "system_settings.h"
#include "text_helpers.h"

namespace qv {

ModuleSwitcher::ModuleSwitcher(const ModuleTable& modules, ModuleSite& site, ShellState& shell,
                               const Clock& clock, IniFile& settings, data::Session& session,
                               Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      modules_(modules),
      site_(site),
      shell_(shell),
      clock_(clock),
      settings_(settings),
      session_(session),
      dialogs_(dialogs),
      startTick_(clock.tickCount()) {}

bool ModuleSwitcher::open(ModuleCode code) {
    if (active_) close();
    const ModuleInfo* info = modules_.find(code);
    ModuleProtocol* module = info ? site_.createModule(*info) : nullptr;
    if (!module) return false;
    active_ = module;
    activeCode_ = code;
    site_.showModule(*module);
    // Every opening plays at the rate the settings hold now.
    shell_.speechRate = SystemSettings(settings_).tempo();
    try {
        module->StartModule();
        emit moduleStarted(code);
    } catch (const data::DbError& e) {
        reportError(e.message());
    }
    // A module that failed to start stays open: the learner leaves it as any other. Only a module
    // that is still the active one gets the code.
    if (active_ == module) shell_.moduleCode = code;
    return true;
}

void ModuleSwitcher::close() {
    shell_.moduleCode = ModuleCode::None;
    if (!active_) return;
    ModuleProtocol* module = active_;
    try {
        module->LeaveModule();
    } catch (const data::DbError& e) {
        // A failed leave step must not keep the module open: the learner asked to go.
        reportError(e.message());
    }
    if (shell_.menusReady) releaseConnections();
    active_ = nullptr;
    activeCode_ = ModuleCode::None;
    site_.destroyModule(*module);
}

void ModuleSwitcher::releaseConnections() {
    for (const QString& name : data::moduleReleasedConnections()) {
        if (data::Database* db = session_.find(name)) {
            try {
                db->setConnected(false);
            } catch (const data::DbError& e) {
                qWarning("Closing %s failed: %s", qPrintable(name), qPrintable(e.message()));
            }
        }
    }
}

void ModuleSwitcher::reportError(const QString& message) {
    dialogs_.showError(message, dialogParent_);
}

void ModuleSwitcher::miniWindowShown() {
    shell_.enterMiniWindow();
}

void ModuleSwitcher::miniWindowClosed() {
    // Clip ends go to the module behind the mini window again.
    shell_.moduleCode = activeCode();
}

bool ModuleSwitcher::keyPressed(int key) {
    if (key == Qt::Key_F12) {
        emit firstPageRequested();
        return true;
    }
    return active_ && active_->forwardedKey(key);
}

void ModuleSwitcher::startLearningTime() {
    if (started_) return;
    restartLearningTime();
}

void ModuleSwitcher::restartLearningTime() {
    logLearningTime(true);
    started_ = true;
    startTick_ = loggedTick_ = clock_.tickCount();
}

void ModuleSwitcher::logLearningTime(bool all) {
    if (!started_) return;
    const quint32 now = clock_.tickCount();
    const qint64 gathered = qint64(quint32(now - loggedTick_));
    if (gathered <= 0 || (!all && gathered < 60000)) return;
    loggedTick_ = now;
    if (studyLog_) studyLog_->addStudyTime(gathered);
}

qint64 ModuleSwitcher::learningTimeMs() const {
    // Unsigned subtraction keeps the difference right across a tick-count wrap.
    return qint64(quint32(clock_.tickCount() - startTick_));
}

QString ModuleSwitcher::learningTimeText() const {
    return LearningTimeText(learningTimeMs());
}

}  // namespace qv
