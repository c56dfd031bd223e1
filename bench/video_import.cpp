// The video import's capture speed: 1,000 frames of a 640 x 360 MPEG-4 AVI (key frames every 12)
// captured into a 384 x 128 RGB sign, cores only (seek, decode, zoom window, adjustments, tone
// curve, planes, append), against libavcodec decoding the same frames alone on the same number of
// decoder threads, in the same run. Each run times the decoder, then the capture; speed_vs_decoder
// is the middle one of the runs' decoding time over capture time, so that one pause of the machine
// does not decide it. The aim is at least 0.8.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Median.h"
#include "import/VideoCapture.h"
#include "platform/VideoReader.h"
#include "show/Show.h"
#include "support/TestVideos.h"

namespace ledshow {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 1000;
constexpr int kDecoderThreads = 1;

const std::string& clip() {
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / "ledshow-bench-video";
        fs::create_directories(dir);
        const fs::path avi = dir / "testsrc2-640x360.avi";
        if (!fs::exists(avi) &&
            !test::makeVideo(avi, kFrames, 640, 360, "-frames:v 1000 " + test::gop12("-c:v mpeg4 -q:v 4"), {},
                             "-f lavfi -i testsrc2=s=640x360:r=25"))
            return std::string();
        return avi.string();
    }();
    return path;
}

// libavcodec alone: every packet of the video stream decoded, nothing done with the pictures.
int decodeAlone(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    codec->thread_count = kDecoderThreads;
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            ++frames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(codec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames;
}

void BM_CaptureVsDecoder(benchmark::State& state) {
    const std::string& path = clip();
    if (path.empty()) {
        state.SkipWithError("ffmpeg missing (scripts/setup)");
        return;
    }
    Show show;
    const SignGeometry sign{384, 128, 5};
    show.geometry = sign;
    double decodeSeconds = 0, captureSeconds = 0;
    std::vector<double> ratios;
    int64_t captured = 0;
    const CaptureSettings settings;  // as the dialog starts: NonLinear, no adjustment, every plane
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int decoded = decodeAlone(path);
        auto t1 = Clock::now();
        if (decoded != kFrames) {
            state.SkipWithError("the reference decoder did not read every frame");
            return;
        }
        VideoReader reader(kDecoderThreads);
        std::string error;
        if (!reader.open(path, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        show.image.resetToNewShow(sign);
        show.setFrameCount(1);
        VideoCapture capture(show, reader, settings, [](const std::string&) {});
        auto t2 = Clock::now();
        capture.start({0, kFrames}, error);
        while (capture.step()) {
        }
        captured += capture.finish();
        auto t3 = Clock::now();
        const double decodeRun = std::chrono::duration<double>(t1 - t0).count();
        const double captureRun = std::chrono::duration<double>(t3 - t2).count();
        decodeSeconds += decodeRun;
        captureSeconds += captureRun;
        ratios.push_back(decodeRun / captureRun);
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
    }
    state.counters["speed_vs_decoder"] = bench::median(ratios);
    state.counters["capture_ms_per_frame"] = captureSeconds * 1000 / static_cast<double>(captured);
    state.counters["decode_ms_per_frame"] = decodeSeconds * 1000 / static_cast<double>(state.iterations() * kFrames);
}
BENCHMARK(BM_CaptureVsDecoder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
}  // namespace ledshow
