#pragma once
// A clock that only moves when told (sleeps advance it), and a random source that plays a script.
#include <deque>

#include "platform/Clock.h"

namespace ledshow::test {

class ScriptedClock final : public Clock {
public:
    int64_t now = 0;
    LocalDateTime local;
    int64_t slept = 0;
    int64_t nowMs() override { return now; }
    LocalDateTime localNow() override { return local; }
    void sleepMs(int64_t ms) override {
        if (ms > 0) {
            now += ms;
            slept += ms;
        }
    }
};

class ScriptedRandom final : public Random {
public:
    std::deque<uint32_t> values;  // taken in order (mod k); 0 when empty
    uint64_t seeded = 0;
    uint32_t below(uint32_t k) override {
        if (k == 0) return 0;
        if (values.empty()) return 0;
        uint32_t v = values.front();
        values.pop_front();
        return v % k;
    }
    void seed(uint64_t s) override { seeded = s; }
};

}  // namespace ledshow::test
