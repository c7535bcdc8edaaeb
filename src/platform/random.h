#pragma once

#include <cstdint>
#include <random>

namespace qv {

class Clock;

// The generator behind every shuffle and deal. randomize() reseeds from the clock in
// production; a seeded generator (tests) keeps its seed so runs repeat.
class Random {
public:
    explicit Random(const Clock& clock);
    explicit Random(std::uint32_t fixedSeed);
    virtual ~Random() = default;

    virtual void randomize();
    // A value in 0 .. n-1; 0 when n <= 0.
    virtual int next(int n);

private:
    const Clock* clock_ = nullptr;
    std::uint32_t fixedSeed_ = 0;
    std::mt19937 engine_;
};

}  // namespace qv
