#pragma once

#include "platform/clock.h"

namespace qv::test {

// A tick count that moves only when the test says so.
class FakeClock : public Clock {
public:
    explicit FakeClock(quint32 start = 1000000) : now_(start) {}
    quint32 tickCount() const override { return now_; }
    void advance(quint32 ms) { now_ += ms; }
    void set(quint32 ms) { now_ = ms; }

private:
    quint32 now_;
};

}  // namespace qv::test
