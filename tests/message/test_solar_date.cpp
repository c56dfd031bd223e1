// Solar Hijri dates against ICU's Persian calendar, and the clock-paced Time, Date and Temperature
// effects of the 16-row player.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>

#include "message/MessagePlayer16.h"
#include "message/SolarDate.h"
#include "support/LedFixtures.h"
#include "support/PlayerRecording.h"

using namespace ledshow;

namespace {

TEST(SolarDate, EveryDayFrom1950To2150MatchesIcu) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> greg(new icu::GregorianCalendar(icu::TimeZone::createTimeZone("UTC"), err));
    std::unique_ptr<icu::Calendar> persian(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"), icu::Locale("en@calendar=persian"), err));
    ASSERT_TRUE(U_SUCCESS(err));
    greg->clear();
    greg->set(1950, UCAL_JANUARY, 1, 12, 0, 0);
    int checked = 0, mismatches = 0;
    for (;;) {
        const int y = greg->get(UCAL_YEAR, err), m = greg->get(UCAL_MONTH, err) + 1, d = greg->get(UCAL_DATE, err);
        if (y > 2150) break;
        persian->setTime(greg->getTime(err), err);
        const SolarDate want{persian->get(UCAL_EXTENDED_YEAR, err), persian->get(UCAL_MONTH, err) + 1,
                             persian->get(UCAL_DATE, err)};
        const SolarDate got = toSolarDate(y, m, d);
        if (!(got == want) && mismatches++ < 5)
            ADD_FAILURE() << y << "-" << m << "-" << d << ": " << got.year << "/" << got.month << "/" << got.day
                          << ", ICU " << want.year << "/" << want.month << "/" << want.day;
        ++checked;
        greg->add(UCAL_DATE, 1, err);
        ASSERT_TRUE(U_SUCCESS(err));
    }
    EXPECT_GT(checked, 73000);
    EXPECT_EQ(mismatches, 0);
}

// The cases sit around the new year: 2023-03-20 is the last day of 1401, and 2025-03-20 is day 30
// of month 12 of 1403, a day only a leap year has.
TEST(SolarDate, DatedCases) {
    struct Case {
        int y, m, d;
        SolarDate want;
    } cases[] = {
        {2024, 3, 20, {1403, 1, 1}},  {2023, 3, 21, {1402, 1, 1}},  {2023, 3, 20, {1401, 12, 29}},
        {2008, 3, 15, {1386, 12, 25}}, {2007, 3, 15, {1385, 12, 24}}, {2010, 1, 1, {1388, 10, 11}},
        {2025, 3, 20, {1403, 12, 30}},  // the leap Esfand
    };
    for (const Case& c : cases) EXPECT_EQ(toSolarDate(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
}

// Digit glyphs of distinct widths: Latin digit d (codes 150..159) is d + 3 columns of 0x0100 + d,
// Persian digit d (codes 72..81) d + 2 columns of 0x0200 + d, the slash (96) one column 0x4000.
struct ClockEffects : ::testing::Test {
    // Slot s owns cols[bounds[s]] up to cols[bounds[s + 1]], because bounds starts at 0 and gains
    // one end offset per slot; the symbol bounds are all zero, so every symbol is empty.
    std::vector<uint16_t> bounds{0}, cols, symBounds = std::vector<uint16_t>(kSymbolCount16 + 1, 0), symCols;
    std::vector<uint8_t> flags = ledshow::testing::spacingFlagsFixture();
    LedTables16 view;
    const std::array<TColor, 3> colours{0x0000FF, 0x00FF00, 0x00FFFF};
    ClockEffects() {
        std::map<int, std::vector<uint16_t>> slots;
        // Both arrays are indexed by digit value, so the zero digit is code 159 and 81, and 1 to 9
        // are 150 to 158 and 72 to 80.
        const uint8_t latin[10] = {159, 150, 151, 152, 153, 154, 155, 156, 157, 158};
        const uint8_t persian[10] = {81, 72, 73, 74, 75, 76, 77, 78, 79, 80};
        for (int d = 0; d < 10; ++d) {
            // Latin digits are filled for the second argument of glyphSlot16 from 10 to 13, while
            // Persian digits and the slash are filled for 0 to 9.
            for (int f = 10; f < 14; ++f)
                slots[glyphSlot16(latin[d], f)] = std::vector<uint16_t>(d + 3, uint16_t(0x0100 + d));
            for (int f = 0; f < 10; ++f)
                slots[glyphSlot16(persian[d], f)] = std::vector<uint16_t>(d + 2, uint16_t(0x0200 + d));
        }
        for (int f = 0; f < 10; ++f) slots[glyphSlot16(96, f)] = {0x4000};
        // The slots are flattened in order, and a slot missing from the map gets an empty range.
        for (int s = 0; s < kGlyphSlots16; ++s) {
            if (auto it = slots.find(s); it != slots.end()) cols.insert(cols.end(), it->second.begin(), it->second.end());
            bounds.push_back(uint16_t(cols.size()));
        }
        // Clearing these flags puts no gap after a digit: in the Time trace, digit 7 is 10 columns
        // wide and the next digit starts at column 10.
        for (uint8_t c : latin) flags[c] = 0;
        for (uint8_t c : persian) flags[c] = 0;
        flags[96] = 0;
        view = {{bounds, cols}, flags, {symBounds, symCols}, {}, {}};
    }
    // The block has a 20-byte header with byte 1 set to 1, then the blank page, then ten bytes
    // whose first names the effect played.
    std::vector<uint8_t> block(uint8_t code) {
        std::vector<uint8_t> b(20, 0);
        b[1] = 1;
        for (uint8_t v : {254, 0, 0x80, 0, 0, 0, 0}) b.push_back(v);  // a one-column blank image page
        for (uint8_t v : {code, uint8_t(0), uint8_t(255), uint8_t(0), uint8_t(255), uint8_t(0), uint8_t(255),
                          uint8_t(0), uint8_t(1), uint8_t(0)})
            b.push_back(v);
        return b;
    }
};

// The test plays with capture off and then on: six frames are presented both times, but they are
// captured only when asked.
TEST_F(ClockEffects, TimeShowsSixSecondsAtTheirColumns) {
    for (bool capture : {false, true}) {
        test::RecordingHost host;
        host.setLocal({2024, 5, 1, 9, 5, 7, 4});
        MessagePlayer16 p(host, {128, false, 0, &colours}, view);
        p.play(block(68), capture);
        ASSERT_EQ(host.presented.size(), 6u);
        EXPECT_EQ(capture ? host.captured.size() : 0u, capture ? 6u : 0u);
        EXPECT_GE(host.clockSource.now, 5000) << "a second a frame, in Apply too";
        // 09:05:07: units of seconds at 0, tens at 10, colon at 21, then 5, 0 at 23, 33, colon 44,
        // 9, 0 at 46, 56; 66 columns, centred by 31.
        const auto& f = host.presented[0].c1;
        // The 66 columns are centred on the 128-column sign, so (128 - 66) / 2 = 31.
        const int s = (128 - 66) / 2;
        const std::pair<int, int> digits[] = {{0, 7}, {10, 0}, {23, 5}, {33, 0}, {46, 9}, {56, 0}};
        for (auto [at, d] : digits) EXPECT_EQ(f[s + at], 0x0100 + d) << "column " << at;
        EXPECT_EQ(f[s + 21], 0x0660);
        EXPECT_EQ(f[s + 44], 0x0660);
        // The second frame shows 09:05:08, so its rightmost column is digit 8.
        EXPECT_EQ(host.presented[1].c1[s], 0x0108) << "the next second";
        EXPECT_EQ(p.display().p[0][64], 0) << "the screen before Time comes back";
    }
}

TEST_F(ClockEffects, DateAlternatesWeekdayAndSolarDate) {
    test::RecordingHost host;
    host.setLocal({2010, 1, 1, 23, 59, 58, 6});  // Friday, 1388/10/11
    // Frames 0 and 2 match, and so do frames 1 and 3, so the frames take turns between the weekday
    // and the date.
    host.randomSource.values = {3};
    MessagePlayer16 p(host, {128, false, 0, &colours}, view);
    p.play(block(69), false);
    ASSERT_EQ(host.presented.size(), 6u);
    EXPECT_EQ(host.presented[0], host.presented[2]);
    EXPECT_EQ(host.presented[1], host.presented[3]);
    // From the right: 1, 1 (day 11), slash, 0, 1 (month 10), slash, 8, 8: read 88/10/11.
    std::vector<uint16_t> want;
    for (int d : {1, 1}) want.insert(want.end(), d + 2, uint16_t(0x0200 + d));
    want.push_back(0x4000);
    for (int d : {0, 1}) want.insert(want.end(), d + 2, uint16_t(0x0200 + d));
    want.push_back(0x4000);
    for (int d : {8, 8}) want.insert(want.end(), d + 2, uint16_t(0x0200 + d));
    // The date is 3 + 3, then 1, then 2 + 3, then 1, then 10 + 10 columns, which is 33 in all, so
    // it starts at (128 - 33) / 2 = 47.
    const int s = (128 - int(want.size())) / 2;
    const auto& f = host.presented[0].c1;
    EXPECT_EQ(std::vector<uint16_t>(f.begin() + s, f.begin() + s + want.size()), want);
}

TEST_F(ClockEffects, TemperatureReadsTwentyPointFive) {
    test::RecordingHost host;
    MessagePlayer16 p(host, {128, false, 0, &colours}, view);
    p.play(block(70), false);
    ASSERT_EQ(host.presented.size(), 1u);
    EXPECT_EQ(host.waits.front(), 4001);
    // The fixture's C is its blank spacing column alone: degree at 3 and 4, 5 from 7, its point at
    // 17 and 18, 0 at 20, 2 at 30; 40 columns.
    const auto& f = host.presented[0].c1;
    // There is one frame of 40 columns, so it starts at column 44.
    const int s = (128 - 40) / 2;
    EXPECT_EQ(f[s + 3], 0x000C);
    EXPECT_EQ(f[s + 4], 0x000C);
    EXPECT_EQ(f[s + 7], 0x0105);
    EXPECT_EQ(f[s + 17], 0x1800);
    EXPECT_EQ(f[s + 20], 0x0100);
    EXPECT_EQ(f[s + 30], 0x0102);
}

}  // namespace
