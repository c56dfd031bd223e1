/*
 * Backs the Clock and Random seams with the real system: milliseconds come from the monotonic
 * steady clock, local time from the C library's localtime_r, and random numbers from a splitmix64
 * state that starts from the current time.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace ledshow {

int64_t SystemClock::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // struct tm counts years from 1900, months from 0 and weekdays from 0 for Sunday, so each is
    // shifted into the 1-based fields LocalDateTime uses.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday + 1};
}

void SystemClock::sleepMs(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ORing in 1 keeps the time-based starting state odd; seed() later replaces it with any value as
// given.
SystemRandom::SystemRandom() : state_(static_cast<uint64_t>(std::time(nullptr)) | 1u) {}

uint32_t SystemRandom::below(uint32_t k) {
    if (k == 0) return 0;
    // splitmix64: small, fast and good enough for effects.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z % k);
}

void SystemRandom::seed(uint64_t s) { state_ = s; }

}  // namespace ledshow
