// A keystroke in the middle of a 10,000-character Persian and English message with 100 attribute
// records: the edit, shaping, the re-encode with its switch records, the display copy and the
// page width. Reference in the same run: shaping the same text alone (no records, no copy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "MessageSample.h"
#include "message/EditorControls.h"
#include "message/MessageEncoder.h"
#include "platform/Cp1256.h"

using namespace ledshow;

namespace {

Editor16State sampleMessage() {
    const std::u16string& t = bench::messageSample();
    Editor16State e;
    resetEditor16(e);
    e.text = cp1256::fromUtf16(t);
    e.caret = e.length();
    encodeMessage16(e, MessageEdit::text(0, 0, e.text));
    // 100 words restyled across the text.
    for (int k = 0; k < 100; ++k) {
        e.caret = 50 + k * 99;
        e.current.colourType = static_cast<uint8_t>(k % 40);
        encodeMessage16(e, MessageEdit::attribute());
    }
    return e;
}

double shapingCharsPerSecond(const std::string& text, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(shapeText(text, LanguageFlag::Persian).data());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(text.size()) * runs / seconds;
}

void BM_KeystrokeInTheMiddle(benchmark::State& state) {
    Editor16State e = sampleMessage();
    const int middle = e.length() / 2;
    size_t records = 0;
    for (uint8_t b : e.stream) records += b == kAttributeMarker;
    int64_t keystrokes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Type a letter in the middle, then take it back: two keystrokes, the text stays the size.
        e.text.insert(static_cast<size_t>(middle), 1, 'x');
        e.caret = middle + 1;
        benchmark::DoNotOptimize(encodeMessage16(e, MessageEdit::text(middle, 0, "x")).columns);
        e.text.erase(static_cast<size_t>(middle), 1);
        e.caret = middle;
        benchmark::DoNotOptimize(encodeMessage16(e, MessageEdit::text(middle, 1, {})).columns);
        keystrokes += 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ours = static_cast<double>(e.length()) * static_cast<double>(keystrokes) / seconds;
    const double reference = shapingCharsPerSecond(e.text, 200);
    state.counters["encode_chars_per_second"] = ours;
    state.counters["ms_per_keystroke"] = seconds * 1000.0 / static_cast<double>(keystrokes);
    state.counters["shaping_chars_per_second"] = reference;
    state.counters["ratio_to_shaping"] = ours / reference;
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace
