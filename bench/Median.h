#pragma once
// The middle value of several runs: one pause of the machine, which can last a tenth of a second on
// a virtual machine, must not decide a figure of runs that take about as long.
#include <algorithm>
#include <vector>

namespace ledshow::bench {

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace ledshow::bench
