#pragma once

namespace qv::games {

// The seconds of one round. It counts down once a second after the round's first click; the tick
// after the last second times the round out. A round that is complete stops it, so a round finished
// in its last second is won and never also timed out.
class GameCountdown {
public:
    enum class Tick { Ignored, Counted, TimedOut };

    // A new round of `seconds`: full, not running.
    void reset(int seconds) {
        seconds_ = left_ = seconds;
        running_ = false;
    }
    void start() { running_ = true; }
    void stop() { running_ = false; }
    bool running() const { return running_; }
    int seconds() const { return seconds_; }
    int left() const { return left_; }

    // One second passed; with no time limit the round keeps its time.
    Tick tick(bool noLimit) {
        if (!running_ || noLimit) return Tick::Ignored;
        if (left_ > 0) {
            --left_;
            return Tick::Counted;
        }
        running_ = false;
        return Tick::TimedOut;
    }

private:
    int seconds_ = 0;
    int left_ = 0;
    bool running_ = false;
};

}  // namespace qv::games
