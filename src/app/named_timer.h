#pragma once

#include <QTimer>

namespace qv {

// Gives one of a unit's step timers its name, its usual interval and its tick slot, so that tests
// find it by name and call the tick instead of waiting.
template <class Owner>
void NameTimer(QTimer& timer, Owner* owner, const char* name, int intervalMs, void (Owner::*tick)()) {
    timer.setParent(owner);
    timer.setObjectName(QLatin1String(name));
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, owner, tick);
}

}  // namespace qv
