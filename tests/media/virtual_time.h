#pragma once

#include <QCoreApplication>
#include <QSignalSpy>

#include "media/virtual_audio_device.h"

namespace qv::test {

// Moves the virtual device on a millisecond at a time, delivering notifications, until `spy`
// records one more signal; the device time then, or -1 when none came within `limitMs`.
inline double RunUntilSignal(media::VirtualAudioDevice& device, QSignalSpy& spy, int limitMs) {
    const qsizetype before = spy.count();
    for (int i = 0; i < limitMs; ++i) {
        device.advance(1);
        QCoreApplication::processEvents();
        if (spy.count() > before) return device.nowMs();
    }
    return -1;
}

}  // namespace qv::test
