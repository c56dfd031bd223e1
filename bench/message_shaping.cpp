// Code page 1256 conversion and Persian shaping over a 10,000-character Persian and English text,
// against glibc's iconv converting the same text to CP1256 (the reference, same run).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "MessageSample.h"
#include "message/GlyphCodes.h"
#include "platform/Cp1256.h"

using namespace ledshow;

namespace {

const std::u16string& sampleText() { return bench::messageSample(); }

// The reference: glibc converting the same text to CP1256 (given the Arabic yeh and ASCII digits
// for the Persian yeh and digits, which it lacks), chars per second.
double iconvCharsPerSecond(int runs) {
    std::u16string text = sampleText();
    for (char16_t& u : text) {
        if (u == 0x06CC) u = 0x064A;
        if (u >= 0x06F0 && u <= 0x06F9) u = static_cast<char16_t>('0' + (u - 0x06F0));
    }
    iconv_t cd = iconv_open("CP1256", "UTF-16LE");
    std::string out(text.size() * 2, '\0');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        char* in = reinterpret_cast<char*>(text.data());
        size_t inLeft = text.size() * 2, outLeft = out.size();
        char* op = out.data();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &op, &outLeft));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    iconv_close(cd);
    return static_cast<double>(text.size()) * runs / seconds;
}

void BM_Cp1256AndShapeGlyph(benchmark::State& state) {
    const std::u16string& text = sampleText();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string bytes = cp1256::fromUtf16(text);
        const std::vector<uint8_t> codes = shapeText(bytes, LanguageFlag::Persian);
        benchmark::DoNotOptimize(codes.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ours = static_cast<double>(text.size()) * state.iterations() / seconds;
    const double reference = iconvCharsPerSecond(static_cast<int>(std::max<int64_t>(state.iterations(), 50)));
    state.counters["shaped_chars_per_second"] = ours;
    state.counters["iconv_chars_per_second"] = reference;
    state.counters["ratio_to_iconv"] = ours / reference;
}
BENCHMARK(BM_Cp1256AndShapeGlyph)->Unit(benchmark::kMicrosecond);

}  // namespace
