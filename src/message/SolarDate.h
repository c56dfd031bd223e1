#pragma once
// Gregorian to Solar Hijri dates, by the arithmetic 33-year leap cycle (a Solar year y is a leap
// year when (25 y + 11) mod 33 is below 8), with the full Solar year.
#include <cstdint>

namespace ledshow {

struct SolarDate {
    int year = 0, month = 0, day = 0;  // month 1 Farvardin .. 12 Esfand
    bool operator==(const SolarDate&) const = default;
};

// Julian day number of a proleptic Gregorian date.
int64_t gregorianToJulianDay(int year, int month, int day);
SolarDate julianDayToSolar(int64_t jdn);
inline SolarDate toSolarDate(int year, int month, int day) {
    return julianDayToSolar(gregorianToJulianDay(year, month, day));
}
bool isSolarLeapYear(int year);

}  // namespace ledshow
