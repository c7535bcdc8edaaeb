#pragma once

#include <QtGlobal>

namespace qv {

// The millisecond tick count. Wraps around like a 32-bit counter; differences stay right.
class Clock {
public:
    virtual ~Clock() = default;
    virtual quint32 tickCount() const = 0;
};

class SystemClock : public Clock {
public:
    quint32 tickCount() const override;
};

}  // namespace qv
