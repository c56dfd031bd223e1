#include "message/SolarDate.h"

namespace ledshow {

namespace {
constexpr int64_t kSolarEpoch = 1948320;  // the Julian day number of 1 Farvardin of year 1
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// Days before the month, months 1..6 of 31 days, 7..11 of 30, Esfand 29 or 30.
constexpr int kCumulativeDays[12] = {0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336};
// Days from the epoch to 1 Farvardin of year y.
constexpr int64_t yearStart(int64_t y) { return 365 * (y - 1) + floorDiv(8 * y + 21, 33); }
}  // namespace

bool isSolarLeapYear(int year) {
    const int64_t r = 25 * int64_t(year) + 11;
    return r - 33 * floorDiv(r, 33) < 8;
}

int64_t gregorianToJulianDay(int year, int month, int day) {
    const int64_t a = (14 - month) / 12, y = int64_t(year) + 4800 - a, m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) - 32045;
}

SolarDate julianDayToSolar(int64_t jdn) {
    const int64_t days = jdn - kSolarEpoch;
    int64_t y = 1 + floorDiv(33 * days + 3, 12053);
    int64_t dayOfYear = days - yearStart(y);
    if (dayOfYear < 0) {
        --y;
        dayOfYear = days - yearStart(y);
    } else if (dayOfYear >= 365 + (isSolarLeapYear(int(y)) ? 1 : 0)) {
        dayOfYear -= 365 + (isSolarLeapYear(int(y)) ? 1 : 0);
        ++y;
    }
    const int month = dayOfYear < 186 ? int(dayOfYear / 31) : int((dayOfYear - 6) / 30);
    return {int(y), month + 1, int(dayOfYear - kCumulativeDays[month] + 1)};
}

}  // namespace ledshow
