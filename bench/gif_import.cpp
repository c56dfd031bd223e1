// Loading a 500-frame 384 x 128 GIF of whole frames (FFmpeg's testsrc2) and appending every frame
// to a 384 x 128 RGB show as "New Movie", against giflib's DGifSlurp of the same bytes measured in
// the same run. speed_vs_decoder = decoder time / import time: the import should cost little more
// than decoding the file.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "import/GifImport.h"

namespace ledshow {
namespace {

// kFrames must match the 500 frames asked of ffmpeg below, since slurp and BM_GifNewMovie both
// check the count against it.
constexpr int kW = 384, kH = 128, kFrames = 500;

// An existing file in the temp folder is reused as it is, so ffmpeg runs only when the file is
// absent; a non-zero exit gives an empty vector, which BM_GifNewMovie turns into a skip.
std::vector<uint8_t> makeGif() {
    const auto path = std::filesystem::temp_directory_path() / "ledshow-bench-testsrc2.gif";
    if (!std::filesystem::exists(path)) {
        // The path is wrapped in single quotes so the shell takes it as one argument.
        const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=384x128:rate=25 -frames:v 500"
                                " -gifflags -offsetting-transdiff '" + path.string() + "'";
        if (std::system(cmd.c_str()) != 0) return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<uint8_t>& gifBytes() {
    // The static local is built once per process, so every benchmark reads the same bytes.
    static const std::vector<uint8_t> bytes = makeGif();
    return bytes;
}

struct MemReader {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

// giflib's read callback copies at most what is left: with 1,000 bytes, pos 990 and n 64, k is 10,
// and later calls return 0 at the end.
int readMem(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<MemReader*>(gif->UserData);
    const size_t k = std::min<size_t>(static_cast<size_t>(n), r->data->size() - r->pos);
    std::memcpy(out, r->data->data() + r->pos, k);
    r->pos += k;
    return static_cast<int>(k);
}

bool slurp(const std::vector<uint8_t>& bytes) {
    MemReader reader{&bytes};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, readMem, &err);
    if (!gif) return false;
    // Succeeds only when DGifSlurp returns GIF_OK and the file holds exactly kFrames images.
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount == kFrames;
    // The handle is closed on either outcome, so a failed slurp leaves nothing open.
    DGifCloseFile(gif, &err);
    return ok;
}

void BM_GifNewMovie(benchmark::State& state) {
    const auto& bytes = gifBytes();
    if (bytes.empty()) {
        state.SkipWithError("ffmpeg could not make the GIF");
        return;
    }
    auto show = std::make_unique<Show>();
    show->geometry = {kW, kH, 5};
    double importSeconds = 0, slurpSeconds = 0;
    for (auto _ : state) {
        // Each iteration starts again from a one-frame show, so appends never pile up across
        // iterations.
        show->image.resetToNewShow(show->geometry);
        show->setFrameCount(1);
        auto t0 = std::chrono::steady_clock::now();
        GifLoad load = decodeGif(bytes);
        ImportOutcome o;
        if (load.ok()) {
            FrameBatch batch = FrameBatch::append(*show);
            o = writeGifFrames(*load.animation, batch, show->geometry, MixFilter::Linear);
        }
        // The import span covers decoding plus writing; the slurp reference is timed right after
        // it.
        auto t1 = std::chrono::steady_clock::now();
        const bool slurped = slurp(bytes);
        auto t2 = std::chrono::steady_clock::now();
        // Checked after both spans are taken; returning ends the loop, so later iterations are not
        // run.
        if (!load.ok() || o.done != kFrames || !slurped) {
            state.SkipWithError("the GIF did not load whole");
            return;
        }
        benchmark::DoNotOptimize(show->image.data());
        importSeconds += std::chrono::duration<double>(t1 - t0).count();
        slurpSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Above 1 means the import beat the bare decode: a 200 ms slurp against a 250 ms import gives
    // 0.8.
    state.counters["speed_vs_decoder"] = slurpSeconds / importSeconds;
    state.counters["import_ms"] = importSeconds * 1000 / state.iterations();
    state.counters["slurp_ms"] = slurpSeconds * 1000 / state.iterations();
}
BENCHMARK(BM_GifNewMovie)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace ledshow

namespace ledshow {
namespace {

// The parts of the import on their own: reading the file, then composing every frame.
void BM_GifDecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        GifLoad load = decodeGif(gifBytes());
        benchmark::DoNotOptimize(load.animation.get());
    }
}
BENCHMARK(BM_GifDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GifComposeOnly(benchmark::State& state) {
    // The file is decoded once before the loop, so only composing the frames is timed.
    GifLoad load = decodeGif(gifBytes());
    for (auto _ : state)
        for (size_t k = 0; k < load.animation->frameCount(); ++k) benchmark::DoNotOptimize(load.animation->composed(k).pixels.data());
}
BENCHMARK(BM_GifComposeOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GifWriteOnly(benchmark::State& state) {
    const SignGeometry g{kW, kH, 5};
    // One fixed picture is written kFrames times into one reused record buffer.
    const Picture pic(kW, kH, makeColor(1, 2, 3));
    std::vector<uint8_t> record(g.framePixelBytes());
    for (auto _ : state)
        for (int k = 0; k < kFrames; ++k) writeFramePixels(pic, g, {}, record);
}
BENCHMARK(BM_GifWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ledshow
