// Send of a 1 MB controller image to the emulator pacing a 460800-baud line. The line carries
// 46,080 bytes a second; the stop-and-wait exchange (515-byte packet, 1-byte answer) can use at
// most 512/516 of it. line_efficiency is the image bytes per second over the line's rate.
//
// On a virtual machine both ends of the pseudo-terminal lose time to wake-ups and to the machine's
// own pauses, and some of it lands on the emulator (its answer goes out after the line would have
// delivered it). So the same run also measures a reference host, the least a host can do: all
// packets made beforehand, a blocking wait for the one-byte answer, the next packet written at
// once. vs_reference compares the two; host_efficiency leaves out the time the emulator itself
// answered late, which a real controller would not.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "output/ControllerLink.h"
#include "platform/Bytes.h"
#include "support/ControllerEmulator.h"

using namespace ledshow;

namespace {

constexpr uint32_t kUsed = 1 << 20;
constexpr double kLineBytesPerSecond = 460800.0 / 10.0;

ByteImage makeImage() {
    ByteImage image(kUsed + 8192);
    for (uint32_t i = 20; i < kUsed; ++i) image.data()[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
    putLe32(image.data() + 5, kUsed);
    image.markWritten(kUsed);
    return image;
}

uint64_t sentBytes() { return packetCount(outputTransferLength(kUsed)) * wire::kPacketData; }

test::EmulatorScript pacedScript() {
    test::EmulatorScript script;
    script.paceLine = true;
    return script;
}

struct Measured {
    double seconds = 0;
    double emulatorLateSeconds = 0;
};

// The minimal host: raw blocking descriptor, every packet built before the clock starts.
Measured referenceSend(const ByteImage& image) {
    test::ControllerEmulator emu(pacedScript());
    int fd = ::open(emu.devicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("reference host: cannot open the line");
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);

    const uint64_t packets = sentBytes() / wire::kPacketData;
    std::vector<uint8_t> all(packets * wire::kPacketSize);
    for (uint64_t k = 0; k < packets; ++k) {
        uint8_t* p = all.data() + k * wire::kPacketSize;
        p[0] = wire::kData;
        const uint64_t offset = k * wire::kPacketData;
        for (size_t i = 0; i < wire::kPacketData; ++i)
            p[1 + i] = offset + i < image.capacity() ? image.data()[offset + i] : 0;
        const uint16_t crc = test::referenceCrc16(p + 1, wire::kPacketData);
        p[513] = static_cast<uint8_t>(crc >> 8);
        p[514] = static_cast<uint8_t>(crc);
    }
    auto writeAll = [&](const uint8_t* p, size_t n) {
        while (n > 0) {
            ssize_t w = ::write(fd, p, n);
            if (w <= 0) throw std::runtime_error("reference host: write failed");
            p += w;
            n -= static_cast<size_t>(w);
        }
    };
    auto await = [&](size_t n) {
        uint8_t buf[64];
        while (n > 0) {
            pollfd pf{fd, POLLIN, 0};
            if (::poll(&pf, 1, 2000) <= 0) throw std::runtime_error("reference host: no answer");
            ssize_t r = ::read(fd, buf, std::min(n, sizeof buf));
            if (r > 0) n -= static_cast<size_t>(r);
        }
    };

    auto t0 = std::chrono::steady_clock::now();
    const uint8_t open[] = {wire::kOpenFile};
    writeAll(open, 1);
    await(1);
    const uint8_t status[] = {wire::kStatus};
    writeAll(status, 1);
    await(wire::kStatusLength);
    const uint8_t address[] = {wire::kProgramProbe, 0, 0};
    writeAll(address, 3);
    await(1);
    for (uint64_t k = 0; k < packets; ++k) {
        writeAll(all.data() + k * wire::kPacketSize, wire::kPacketSize);
        await(1);
    }
    const uint8_t end[] = {wire::kEnd};
    writeAll(end, 1);
    Measured m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::close(fd);
    emu.waitQuiet(20);
    if (emu.crcErrors() != 0 || emu.image().size() != sentBytes()) throw std::runtime_error("reference host: image lost");
    m.emulatorLateSeconds = emu.answerLatenessUs() / 1e6;
    return m;
}

}  // namespace

static void BM_SendOneMegabyte(benchmark::State& state) {
    const ByteImage image = makeImage();
    const double sent = static_cast<double>(sentBytes());
    Measured ours, reference;
    for (auto _ : state) {
        test::ControllerEmulator emu(pacedScript());
        PosixSerialPort port;
        port.setDevice({"COM1", emu.devicePath()});
        SystemClock clock;
        ControllerLink link(port, clock);

        auto t0 = std::chrono::steady_clock::now();
        SendOutcome out = link.send(image, 0);
        ours.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (out.result != SendResult::Done) state.SkipWithError(out.message.c_str());
        emu.waitQuiet(20);
        if (emu.crcErrors() != 0 || emu.image().size() != sentBytes()) state.SkipWithError("the emulator did not get the image");
        ours.emulatorLateSeconds = emu.answerLatenessUs() / 1e6;
        state.SetIterationTime(ours.seconds);

        try {
            reference = referenceSend(image);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    }
    auto efficiency = [&](double seconds) { return sent / seconds / kLineBytesPerSecond; };
    state.counters["line_efficiency"] = efficiency(ours.seconds);
    state.counters["reference_efficiency"] = efficiency(reference.seconds);
    state.counters["vs_reference"] = reference.seconds / ours.seconds;
    state.counters["host_efficiency"] = efficiency(ours.seconds - ours.emulatorLateSeconds);
    state.counters["reference_host_efficiency"] = efficiency(reference.seconds - reference.emulatorLateSeconds);
    state.counters["protocol_bound"] = 512.0 / 516.0;
    state.SetBytesProcessed(static_cast<int64_t>(sent) * state.iterations());
}
BENCHMARK(BM_SendOneMegabyte)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
