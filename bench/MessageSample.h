#pragma once
// The 10,000-character Persian and English message the message benchmarks share.
#include <string>

namespace ledshow::bench {

inline const std::u16string& messageSample() {
    static const std::u16string text = [] {
        const std::u16string piece =
            u"\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627 Hello World \u06F1\u06F2\u06F3 "
            u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 (LED sign) \u06A9\u062A\u0627\u0628 ";
        std::u16string t;
        while (t.size() < 10000) t += piece;
        t.resize(10000);
        return t;
    }();
    return text;
}

}  // namespace ledshow::bench
