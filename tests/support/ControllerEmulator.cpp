/*
 * Opens a pseudo-terminal pair, keeps both ends, and runs one thread that waits on the master end
 * and on a wake pipe. Each batch of bytes read is logged and passed one byte at a time through
 * feed, which splits commands by the length their first byte implies, and finishCommand, which
 * updates the counters and builds the answer the script asks for. The answer can be held back
 * until a paced line would have carried it, and is then written to the master end. The thread and
 * the accessors share state under mutex_. The destructor sets stop_ and then writes to the wake
 * pipe so the thread's poll returns before the join.
 */
#include "support/ControllerEmulator.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace ledshow::test {

namespace {

// Monotonic time in microseconds, the clock behind pacing, quiet checks and lateness.
int64_t nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sleeps until t, then spins the last stretch: a wake-up can come hundreds of microseconds late
// on a busy machine, and every one of them would count as line time the host lost.
void sleepUntilUs(int64_t t) {
    using namespace std::chrono;
    constexpr int64_t kSpinUs = 300;
    // When t is 300 us away or less, or already past, this skips the sleep and only spins, or
    // returns at once.
    if (t - nowUs() > kSpinUs) std::this_thread::sleep_until(steady_clock::time_point(microseconds(t - kSpinUs)));
    while (nowUs() < t) {
    }
}

void writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        // A zero-byte write simply loops again. Any error other than EINTR or EAGAIN drops the
        // remaining bytes without a report.
        ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        }
    }
}

}  // namespace

// Shifts each input bit in most significant first, with polynomial 0x1021, initial value 0 and no
// final xor. XOR-ing the input bit against the register's top bit before the shift matches feeding
// the bit through the register.
uint16_t referenceCrc16(const uint8_t* data, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            bool in = (data[i] >> bit) & 1;
            bool top = crc & 0x8000;
            crc = static_cast<uint16_t>(crc << 1);
            if (in != top) crc ^= 0x1021;
        }
    }
    return crc;
}

ControllerEmulator::ControllerEmulator(EmulatorScript script) : script_(script) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("controller emulator: no pseudo-terminal");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("controller emulator: ptsname");
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("controller emulator: cannot open " + slavePath_);
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    // The wake pipe is the only way to end run's poll, which waits without a timeout.
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("controller emulator: pipe");
    thread_ = std::thread([this] { run(); });
}

ControllerEmulator::~ControllerEmulator() {
    // stop_ is set before the wake byte, so the loop sees it after poll returns. Descriptors are
    // closed only after the join, so the thread never uses a closed one.
    stop_ = true;
    uint8_t b = 1;
    writeAll(wake_[1], &b, 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : {master_, slave_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

// run computes the byte time from baud once at start, so a new baud here does not change pacing.
void ControllerEmulator::setScript(const EmulatorScript& script) {
    std::lock_guard lock(mutex_);
    script_ = script;
}

void ControllerEmulator::sendToHost(const std::vector<uint8_t>& bytes) { writeAll(master_, bytes.data(), bytes.size()); }

void ControllerEmulator::waitQuiet(int quietMs) {
    // Bytes the program wrote may still be on their way through the pseudo-terminal, so quiet is
    // counted from the call as well as from the last byte.
    const int64_t start = nowUs();
    // After 10 s this returns anyway, with no sign that the line never went quiet.
    int64_t limit = start + 10'000'000;
    while (nowUs() < limit) {
        int pending = 0;
        ::ioctl(master_, FIONREAD, &pending);
        bool quiet;
        {
            std::lock_guard lock(mutex_);
            // With quietMs 50, this needs nothing unread, no batch in progress, and 50000 us since
            // the later of the last handled batch and the call.
            quiet = pending == 0 && !busy_ && nowUs() - std::max(lastByteUs_, start) >= quietMs * 1000;
        }
        if (quiet) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

#define LOCKED(expr)                  \
    std::lock_guard lock(mutex_); \
    return expr

std::vector<uint8_t> ControllerEmulator::log() const { LOCKED(log_); }
std::vector<uint8_t> ControllerEmulator::image() const { LOCKED(image_); }
int ControllerEmulator::packets() const { LOCKED(packets_); }
int ControllerEmulator::crcErrors() const { LOCKED(crcErrors_); }
int ControllerEmulator::kindErrors() const { LOCKED(kindErrors_); }
int ControllerEmulator::endBytes() const { LOCKED(endBytes_); }
int ControllerEmulator::selectedProgram() const { LOCKED(selectedProgram_); }
std::vector<std::string> ControllerEmulator::programCommands() const { LOCKED(programCommands_); }
std::vector<uint16_t> ControllerEmulator::framePackets() const { LOCKED(framePackets_); }
int64_t ControllerEmulator::answerLatenessUs() const { LOCKED(answerLatenessUs_); }
#undef LOCKED

// Counters, image_ and selectedProgram_ are kept.
void ControllerEmulator::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
    programCommands_.clear();
    framePackets_.clear();
}

void ControllerEmulator::run() {
    // A byte on the paced line takes about 22 us: the default timer slack of 50 us would let every
    // answer come late by more than two byte times.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    std::vector<uint8_t> buf(8192);
    const double byteUs = 10.0 * 1e6 / script_.baud;
    while (!stop_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is retried.
        if (::poll(fds, 2, -1) < 0) continue;
        // The wake pipe is checked first, so a stop wins over unread data.
        if (fds[1].revents) break;
        // busy_ is set before the read, so waitQuiet cannot report quiet between taking the bytes
        // and writing the answer.
        busy_ = true;
        ssize_t n = ::read(master_, buf.data(), buf.size());
        if (n <= 0) {
            busy_ = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        std::vector<uint8_t> answer;
        int delayMs = 0;
        bool pace;
        int64_t answerAt;
        {
            std::lock_guard lock(mutex_);
            int64_t now = nowUs();
            // The line stays busy n byte times past the later of now and its previous free time.
            // At 460800 baud a byte takes about 21.7 us, so 100 bytes add about 2170 us.
            hostLineFreeUs_ = std::max(hostLineFreeUs_, now) + static_cast<int64_t>(n * byteUs);
            for (ssize_t i = 0; i < n; ++i) {
                log_.push_back(buf[i]);
                bool missing = false;
                std::vector<uint8_t> one;
                feed(buf[i], one, delayMs, missing);
                // A missing ack drops only the answer to that byte's command.
                if (!missing) answer.insert(answer.end(), one.begin(), one.end());
            }
            pace = script_.paceLine;
            // The answer's own bytes also take line time before they would arrive.
            answerAt = hostLineFreeUs_ + static_cast<int64_t>(answer.size() * byteUs);
        }
        int64_t lateUs = 0;
        if (!answer.empty()) {
            if (pace) {
                sleepUntilUs(answerAt);
                lateUs = nowUs() - answerAt;
            }
            // The scripted ack delay comes on top of pacing. If several packets in one batch set
            // it, the last one wins.
            if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            writeAll(master_, answer.data(), answer.size());
        }
        std::lock_guard lock(mutex_);
        answerLatenessUs_ += lateUs;
        lastByteUs_ = nowUs();
        busy_ = false;
    }
}

void ControllerEmulator::feed(uint8_t b, std::vector<uint8_t>& answer, int& delayMs, bool& ackMissing) {
    // In the data phase only 10 (kind byte, 512 data bytes, 2 CRC bytes = 515) or 2 (end) can
    // start a command. Any other byte is counted as a kind error and dropped, and the next byte is
    // read as a new start.
    if (command_.empty()) {
        if (dataPhase_) {
            if (b == 10) commandLength_ = 515;
            else if (b == 2) commandLength_ = 1;
            else {
                ++kindErrors_;
                return;
            }
        } else {
            switch (b) {
                case 4: commandLength_ = 3; break;
                case 64: commandLength_ = 2; break;
                case 76: commandLength_ = 10; break;
                case 'P': commandLength_ = 2; break;
                default: commandLength_ = 1; break;
            }
        }
    }
    command_.push_back(b);
    if (command_.size() == commandLength_) {
        finishCommand(answer, delayMs, ackMissing);
        command_.clear();
    }
}

void ControllerEmulator::finishCommand(std::vector<uint8_t>& answer, int& delayMs, bool& ackMissing) {
    const auto& c = command_;
    switch (c[0]) {
        case 4:
            // A 4 before any open-file probe is a program-selection probe. After one, it is the
            // address write, which enters the data phase and resets the packet count and image.
            if (!openProbeSeen_) {
                ++programTries_;
                // With programSilentTries 2, the third probe is the first one answered.
                if (script_.programAnswer && programTries_ > script_.programSilentTries) answer.push_back(*script_.programAnswer);
            } else {
                if (script_.addressAnswer) answer.push_back(0);
                dataPhase_ = true;
                packets_ = 0;
                image_.clear();
            }
            break;
        case 64: selectedProgram_ = c[1]; break;
        case 1:
            openProbeSeen_ = true;
            ++openTries_;
            if (script_.openFileAnswer && openTries_ > script_.openFileSilentTries)
                answer.insert(answer.end(), static_cast<size_t>(script_.openFileAnswerBytes), *script_.openFileAnswer);
            break;
        case 18:
            // The status answer is 0x30, 0x31, … up to statusBytes bytes.
            for (int i = 0; i < script_.statusBytes; ++i) answer.push_back(static_cast<uint8_t>(0x30 + i));
            break;
        case 10: {
            if (c.size() != 515) break;  // outside a transfer 10 is just a byte
            int k = packets_++;
            // The CRC sits big-endian in the last two bytes and covers only the 512 data bytes,
            // not the kind byte.
            uint16_t crc = static_cast<uint16_t>((c[513] << 8) | c[514]);
            if (referenceCrc16(c.data() + 1, 512) != crc) ++crcErrors_;
            // Data joins the image even when its CRC is wrong.
            image_.insert(image_.end(), c.begin() + 1, c.begin() + 513);
            if (script_.missingAckFrom >= 0 && k >= script_.missingAckFrom) ackMissing = true;
            if (k == script_.delayedAck) delayMs = script_.ackDelayMs;
            answer.push_back(script_.ackValue);
            break;
        }
        case 2:
            // The end byte resets the handshake, so the next transfer starts again with a program
            // probe. packets_ and image_ survive until the next address write.
            ++endBytes_;
            dataPhase_ = false;
            openProbeSeen_ = false;
            programTries_ = openTries_ = 0;
            break;
        case 'P': programCommands_.push_back(std::string(c.begin(), c.end())); break;
        // The frame number is little-endian in bytes 1 and 2. The other seven bytes are ignored.
        case 76: framePackets_.push_back(static_cast<uint16_t>(c[1] | (c[2] << 8))); break;
        default: break;
    }
}

}  // namespace ledshow::test
