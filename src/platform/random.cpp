#include "random.h"

#include "clock.h"

namespace qv {

Random::Random(const Clock& clock) : clock_(&clock), engine_(clock.tickCount()) {}
Random::Random(std::uint32_t fixedSeed) : fixedSeed_(fixedSeed), engine_(fixedSeed) {}

void Random::randomize() {
    if (clock_)
        engine_.seed(clock_->tickCount());
    else
        engine_.seed(fixedSeed_);
}

int Random::next(int n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(engine_);
}

}  // namespace qv
