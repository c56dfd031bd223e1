#pragma once
// Time and chance are seams so players and generators run deterministically in tests.
#include <cstdint>

namespace ledshow {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int weekday = 1;  // 1 = Sunday .. 7 = Saturday
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() = 0;  // monotonic milliseconds
    virtual LocalDateTime localNow() = 0;
    virtual void sleepMs(int64_t ms) = 0;
};

class Random {
public:
    virtual ~Random() = default;
    virtual uint32_t below(uint32_t k) = 0;  // uniform in 0 .. k-1; 0 when k is 0
    virtual void seed(uint64_t s) = 0;
};

// Real implementations on std::chrono and a seeded generator.
class SystemClock final : public Clock {
public:
    int64_t nowMs() override;
    LocalDateTime localNow() override;
    void sleepMs(int64_t ms) override;
};

class SystemRandom final : public Random {
public:
    SystemRandom();
    uint32_t below(uint32_t k) override;
    void seed(uint64_t s) override;

private:
    uint64_t state_;
};

}  // namespace ledshow
