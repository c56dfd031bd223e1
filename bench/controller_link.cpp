// Send of a 1 MB controller image to the emulator pacing a 460800-baud line. The line carries
// 46,080 bytes a second; the stop-and-wait exchange (515-byte packet, 1-byte answer) can use at
// most 512/516 of it. line_efficiency is the image bytes per second over the line's rate.
#include <benchmark/benchmark.h>

#include <chrono>

#include "output/ControllerLink.h"
#include "platform/Bytes.h"
#include "support/ControllerEmulator.h"

using namespace ledshow;

static void BM_SendOneMegabyte(benchmark::State& state) {
    constexpr uint32_t kUsed = 1 << 20;
    ByteImage image(kUsed + 8192);
    for (uint32_t i = 20; i < kUsed; ++i) image.data()[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
    putLe32(image.data() + 5, kUsed);
    image.markWritten(kUsed);

    test::EmulatorScript script;
    script.paceLine = true;
    test::ControllerEmulator emu(script);
    PosixSerialPort port;
    port.setDevice({"COM1", emu.devicePath()});
    SystemClock clock;
    ControllerLink link(port, clock);

    const uint64_t sent = packetCount(outputTransferLength(kUsed)) * wire::kPacketData;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SendOutcome out = link.send(image, 0);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (out.result != SendResult::Done) state.SkipWithError(out.message.c_str());
        state.SetIterationTime(seconds);
    }
    if (emu.crcErrors() != 0 || emu.image().size() != sent) state.SkipWithError("the emulator did not get the image");
    const double lineBytesPerSecond = 460800.0 / 10.0;
    state.counters["line_efficiency"] = sent / seconds / lineBytesPerSecond;
    state.counters["protocol_bound"] = 512.0 / 516.0;
    state.SetBytesProcessed(static_cast<int64_t>(sent) * state.iterations());
}
BENCHMARK(BM_SendOneMegabyte)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
