#pragma once
// Sets a flag for the length of a scope and clears it however the scope ends: keeps handlers that
// pump events from being entered again while they run.
namespace ledshow {

struct BusyGuard {
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

}  // namespace ledshow
