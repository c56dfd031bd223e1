#pragma once
// The serial line to the controller. Everything above this seam sees a port that can be opened,
// written, and polled for answer bytes; the POSIX class below drives a real tty (or a
// pseudo-terminal in tests).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ledshow {

// Raised when the port cannot be opened or the line fails; what() is the text for the user.
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which port a menu item stands for: its name as the user sees it ("COM1") and the device behind
// it ("/dev/ttyUSB0"; empty when no port is present for the item).
struct SerialDevice {
    std::string name;
    std::string path;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual void setDevice(const SerialDevice& device) = 0;
    virtual const SerialDevice& device() const = 0;
    virtual void setBaudRate(int baud) = 0;
    virtual bool isOpen() const = 0;
    // Opens the device exclusively in raw 8N1 mode and discards any input that was waiting.
    virtual void open() = 0;
    // Waits until everything written has left, then releases the device. Closing a closed port
    // does nothing.
    virtual void close() = 0;
    // Number of received bytes not yet read.
    virtual size_t bytesWaiting() = 0;
    // Waits at most timeoutMs for more bytes than are waiting now; true when some arrived.
    virtual bool waitForMore(int timeoutMs) = 0;
    // Takes up to out.size() waiting bytes; returns how many.
    virtual size_t read(std::span<uint8_t> out) = 0;
    // Writes all bytes (a short write is an error).
    virtual void write(std::span<const uint8_t> bytes) = 0;

    void writeByte(uint8_t b) { write(std::span<const uint8_t>(&b, 1)); }
    void writeText(std::string_view s) {
        write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    }
};

// The text shown when a device cannot be opened: "Cannot open device COM1 (/dev/ttyUSB0): <reason>",
// with a hint about the dialout group when access was denied.
std::string openErrorText(const SerialDevice& device, int err);

class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    void setDevice(const SerialDevice& device) override { device_ = device; }
    const SerialDevice& device() const override { return device_; }
    void setBaudRate(int baud) override { baud_ = baud; }
    bool isOpen() const override { return fd_ >= 0; }
    void open() override;
    void close() override;
    size_t bytesWaiting() override;
    bool waitForMore(int timeoutMs) override;
    size_t read(std::span<uint8_t> out) override;
    void write(std::span<const uint8_t> bytes) override;

private:
    // Moves what the kernel holds into our own queue; returns how many bytes came.
    size_t pull();
    [[noreturn]] void fail(const char* what, int err);

    SerialDevice device_{"COM1", {}};
    int baud_ = 460800;
    int fd_ = -1;
    std::deque<uint8_t> input_;
};

}  // namespace ledshow
