#pragma once
// A benchmark held to a pace the program must keep, in frames a second: frames_per_second as a rate
// (printed with "/s"), and the name given, frames per second over the pace, as a plain ratio. The
// seconds are the wall time of the frames alone, as the benchmark's own time under UseRealTime().
#include <benchmark/benchmark.h>

#include <string>

namespace ledshow::bench {

inline void reportFramePace(benchmark::State& state, double frames, double seconds, double paceFps,
                            const std::string& ratioName) {
    state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters[ratioName] = seconds > 0 ? frames / seconds / paceFps : 0;
}

}  // namespace ledshow::bench
