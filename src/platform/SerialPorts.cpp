/*
 * Lists the serial devices in a folder and maps menu items to them. findSerialPorts scans the
 * folder once, orders each family by number and keeps on-board ports only when hasRealUart finds
 * hardware; comDevice and comCaption then index that list, so item n is the n-th port found.
 */
#include "platform/SerialPorts.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace ledshow {

namespace fs = std::filesystem;

namespace {

// "ttyUSB12" -> 12 when name starts with prefix and a number follows; -1 otherwise.
long numberAfter(const std::string& name, const std::string& prefix) {
    // At least one character must follow the prefix, so a bare "ttyS" gives -1; the cap keeps a
    // long run of digits from overflowing n.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    long n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        n = n * 10 + (name[i] - '0');
        if (n > 1000000) return -1;
    }
    return n;
}

// Most machines list 4 to 32 ttyS entries whether or not a UART is fitted; the kernel reports
// type 0 (unknown) for the empty ones.
bool hasRealUart(const fs::path& path) {
    std::error_code ec;
    // A link is resolved first, so the sysfs lookup uses the name of the device it points at.
    fs::path target = fs::canonical(path, ec);
    std::string name = (ec ? path : target).filename().string();
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int t = 0;
    if (type >> t) return t != 0;
    // Without a sysfs answer the port is opened without blocking and asked directly; a port that
    // cannot be opened is not listed.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    serial_struct info{};
    bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return real;
}

}  // namespace

std::vector<std::string> findSerialPorts(const std::string& devDir) {
    static const char* const kFamilies[] = {"ttyUSB", "ttyACM", "ttyS"};
    std::vector<std::string> ports;
    std::error_code ec;
    std::vector<std::pair<long, fs::path>> found[3];
    for (const auto& entry : fs::directory_iterator(devDir, ec)) {
        std::string name = entry.path().filename().string();
        for (int f = 0; f < 3; ++f) {
            long n = numberAfter(name, kFamilies[f]);
            if (n >= 0 && fs::is_character_file(entry.path(), ec)) found[f].emplace_back(n, entry.path());
        }
    }
    for (int f = 0; f < 3; ++f) {
        // Pairs sort by number first, so ttyUSB2 comes before ttyUSB10.
        std::sort(found[f].begin(), found[f].end());
        for (const auto& [n, path] : found[f]) {
            if (f == 2 && !hasRealUart(path)) continue;
            ports.push_back(path.string());
        }
    }
    return ports;
}

SerialDevice comDevice(const std::vector<std::string>& ports, int index) {
    // Index 0 is "COM1"; an index outside the list keeps the empty path.
    SerialDevice d{"COM" + std::to_string(index + 1), {}};
    if (index >= 0 && static_cast<size_t>(index) < ports.size()) d.path = ports[static_cast<size_t>(index)];
    return d;
}

std::string comCaption(const std::vector<std::string>& ports, int index) {
    SerialDevice d = comDevice(ports, index);
    return "Com" + std::to_string(index + 1) + (d.path.empty() ? " (no port)" : " (" + d.path + ")");
}

}  // namespace ledshow
