#include "platform/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace ledshow {

namespace {

speed_t speedCode(int baud) {
    switch (baud) {
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        case 921600: return B921600;
        default: return B0;
    }
}

// How long close() waits for the output queue to empty before it gives up: a full 2048-byte
// queue takes 45 ms at 460800 baud, so this only ends a line that has stopped moving.
constexpr auto kDrainLimit = std::chrono::milliseconds(2000);
// A write that cannot make progress for this long means the device is gone.
constexpr int kWriteStallMs = 2000;

}  // namespace

std::string openErrorText(const SerialDevice& device, int err) {
    std::string text = "Cannot open device " + device.name;
    if (device.path.empty()) return text + ": no serial port is present for this item";
    text += " (" + device.path + "): ";
    if (err == EWOULDBLOCK || err == EBUSY) return text + "the port is in use by another program";
    text += std::strerror(err);
    if (err == EACCES || err == EPERM)
        text += "\nAdd your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.";
    return text;
}

PosixSerialPort::~PosixSerialPort() {
    try {
        close();
    } catch (...) {
    }
}

void PosixSerialPort::fail(const char* what, int err) {
    if (fd_ >= 0) {
        ::tcflush(fd_, TCOFLUSH);  // the line is gone: don't let close() wait on what it holds
        ::close(fd_);
        fd_ = -1;
    }
    input_.clear();
    throw SerialError(std::string(what) + " " + device_.name + " (" + device_.path + "): " + std::strerror(err));
}

void PosixSerialPort::open() {
    if (fd_ >= 0) return;
    if (device_.path.empty()) throw SerialError(openErrorText(device_, ENODEV));
    speed_t speed = speedCode(baud_);
    if (speed == B0) throw SerialError("Cannot open device " + device_.name + ": unsupported baud rate " + std::to_string(baud_));
    int fd = ::open(device_.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw SerialError(openErrorText(device_, errno));
    // TIOCEXCL does not stop root, so the lock is what keeps two programs off one line.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        throw SerialError(openErrorText(device_, err));
    }
    ::ioctl(fd, TIOCEXCL);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        int err = errno;
        ::close(fd);
        throw SerialError(openErrorText(device_, err));
    }
    // Raw: no CR/LF translation, no echo, no signals, no XON/XOFF; bytes pass as they are.
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        int err = errno;
        ::close(fd);
        throw SerialError(openErrorText(device_, err));
    }
    // Whatever arrived before we opened belongs to an earlier command.
    ::tcflush(fd, TCIFLUSH);
    fd_ = fd;
    input_.clear();
}

void PosixSerialPort::close() {
    if (fd_ < 0) return;
    auto until = std::chrono::steady_clock::now() + kDrainLimit;
    int queued = 0;
    while (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Output still stuck after the limit is dropped: the kernel would otherwise hold close() for
    // up to 30 s more trying to send it.
    if (queued <= 0) ::tcdrain(fd_);
    else ::tcflush(fd_, TCOFLUSH);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    input_.clear();
}

size_t PosixSerialPort::pull() {
    if (fd_ < 0) return 0;
    size_t got = 0;
    uint8_t buf[4096];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            input_.insert(input_.end(), buf, buf + n);
            got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) fail("Lost the line to", errno);
        return got;
    }
}

size_t PosixSerialPort::bytesWaiting() {
    pull();
    return input_.size();
}

bool PosixSerialPort::waitForMore(int timeoutMs) {
    if (fd_ < 0) return false;
    if (pull() > 0) return true;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left < 0) left = 0;
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) fail("Lost the line to", errno);
        if (r > 0 && pull() > 0) return true;
        if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) fail("Lost the line to", EIO);
        if (left == 0) return false;
        if (r > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a hang-up: don't spin
    }
}

size_t PosixSerialPort::read(std::span<uint8_t> out) {
    pull();
    size_t n = std::min(out.size(), input_.size());
    std::copy_n(input_.begin(), n, out.begin());
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

void PosixSerialPort::write(std::span<const uint8_t> bytes) {
    if (fd_ < 0) throw SerialError("The port " + device_.name + " is not open");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) fail("Cannot write to", errno);
        pollfd p{fd_, POLLOUT, 0};
        int r = ::poll(&p, 1, kWriteStallMs);
        if (r == 0) fail("Cannot write to", ETIMEDOUT);
        if (r < 0 && errno != EINTR) fail("Cannot write to", errno);
    }
}

}  // namespace ledshow
