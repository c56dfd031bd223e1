/*
 * Tests the rules applied when a sign is set up: size ranges per lighting type, parsing and
 * capping of typed sizes, canvas zoom and preview scale, seeded palettes, and the resets done by a
 * new show or a new sign size. Most tests feed tables to free functions. The last two work on a
 * SharedState filled from the project fixture and on a standalone WiringData.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "state/ShowFiles.h"
#include "show/PaletteSeeds.h"
#include "show/ProjectFixtures.h"
#include "show/SignSetup.h"

using namespace ledshow;

TEST(SignSetupRules, LightingRanges) {
    struct Case {
        LightingType t;
        SizeRange h, w;
        bool readOnly;
    } cases[] = {
        {LightingType::General, {2, 128, 32}, {2, 384, 64}, false},
        {LightingType::OneLineStrip, {1, 1, 1}, {2, 1000, 16}, true},
        {LightingType::TwoLineStrip, {2, 2, 2}, {2, 1000, 16}, true},
    };
    for (const Case& c : cases) {
        const LightingRanges r = lightingRanges(c.t);
        // Strip heights are fixed at 1 or 2, with min, max and position equal, which matches their
        // being read-only.
        EXPECT_EQ(std::tie(r.height.min, r.height.max, r.height.position), std::tie(c.h.min, c.h.max, c.h.position));
        EXPECT_EQ(std::tie(r.width.min, r.width.max, r.width.position), std::tie(c.w.min, c.w.max, c.w.position));
        EXPECT_EQ(r.heightReadOnly, c.readOnly);
    }
}

TEST(SignSetupRules, TypedSizesAreHeldToTheirRange) {
    const SizeRange height = lightingRanges(LightingType::General).height;
    const SizeRange strip = lightingRanges(LightingType::OneLineStrip).width;
    struct Case {
        const char* text;
        SizeRange r;
        std::optional<int> expected;
    } cases[] = {
        {"64", height, 64},    {" 7 ", height, 7},       {"0", height, 2},     {"500", height, 128},
        {"-5", height, 2},     {"+9", height, 9},        {"1000", strip, 1000}, {"99999999999999999999", strip, 1000},
        {"abc", height, {}},   {"", height, {}},         {"12x", height, {}},  {"1.5", height, {}},
    };
    // The rows show that typedSize trims spaces and accepts a leading '+'. It clamps out-of-range
    // numbers, even ones too long for an int, to the range ends. It returns nothing for empty
    // text, letters, trailing characters or decimals.
    for (const Case& c : cases) EXPECT_EQ(typedSize(c.text, c.r), c.expected) << c.text;
    // capTypedWidth cuts numbers above 1000 to "1000" and leaves text that isn't a number as
    // typed.
    EXPECT_EQ(capTypedWidth("1200"), "1000");
    EXPECT_EQ(capTypedWidth("1000"), "1000");
    EXPECT_EQ(capTypedWidth("12a"), "12a");
}

TEST(SignSetupRules, CanvasZoomAndPreviewScale) {
    struct Case {
        SignGeometry g;
        int box_w, box_h, forNew, forOpen;
    } cases[] = {
        {{64, 32, 5}, 779, 450, 12, 12},    // 13 by height, limited to 12 by width
        {{1000, 1, 3}, 779, 450, 10, 4},    // wide strips: 10 for New, too small for Open gives 4
        {{384, 128, 5}, 779, 450, 2, 2},
        {{300, 128, 5}, 100, 100, 1, 4},    // 0 becomes 1 for New
        {{2, 2, 3}, 779, 450, 220, 220},
    };
    // Each geometry is checked for both a new and an opened show, with the width streamed to tell
    // the rows apart on failure.
    for (const Case& c : cases) {
        EXPECT_EQ(newShowCanvasZoom(c.box_w, c.box_h, c.g), c.forNew) << c.g.width;
        EXPECT_EQ(openedShowCanvasZoom(c.box_w, c.box_h, c.g), c.forOpen) << c.g.width;
    }
    // The preview scale is 2 up to 400 and 1 above it.
    EXPECT_EQ(flashPreviewScaleFor(400), 2);
    EXPECT_EQ(flashPreviewScaleFor(401), 1);
    // Smaller content is centred, (100 − 40) / 2 = 30, while content larger than the space gives 4
    // rather than a negative offset.
    EXPECT_EQ(centredOffset(100, 40), 30);
    EXPECT_EQ(centredOffset(100, 140), 4);
    EXPECT_EQ(colorModeForItem(0), 3);
    EXPECT_EQ(colorModeForItem(1), 5);
    EXPECT_EQ(previewColorModeForItem(0), 2);
    EXPECT_EQ(previewColorModeForItem(1), 5);
}

TEST(SignSetupRules, SeedPalettes) {
    // Palette strings are '/'-separated with a slash at both ends, so n items have n + 1 slashes.
    auto colours = [](const std::string& p) { return std::count(p.begin(), p.end(), '/') - 1; };
    EXPECT_EQ(colours(seedPalette(1)), 192);
    EXPECT_EQ(colours(seedPalette(2)), 225);
    EXPECT_EQ(colours(seedPalette(3)), 15);
    EXPECT_EQ(colours(seedPalette(4)), 99);
    EXPECT_EQ(seedPalette(1).rfind("/clRed/$000007FF/$00000FFF/", 0), 0u);
    EXPECT_TRUE(seedPalette(1).ends_with("/$001000FF/$000800FF/"));
    EXPECT_NE(seedPalette(1).find("/clYellow/$0000FFF8/"), std::string::npos);
    EXPECT_NE(seedPalette(1).find("/$00F800FE/"), std::string::npos);
    // Fades through black: red 255, 240 .. 16, black, then yellow 15 .. 239.
    EXPECT_EQ(seedPalette(2).rfind("/clRed/$000000F0/", 0), 0u);
    EXPECT_NE(seedPalette(2).find("/$00000010/clBlack/$00000F0F/"), std::string::npos);
    EXPECT_TRUE(seedPalette(2).ends_with("/$000000DF/$000000EF/clRed/"));  // white fades back into red
    EXPECT_TRUE(seedPalette(4).ends_with("/$00080000/clBlack/"));
    EXPECT_EQ(seedPaletteList().size(), 5199u);
    // An unnamed colour prints as $00BBGGRR hex, so red 255, green 7, blue 0 gives $000007FF; a
    // named colour prints its name.
    EXPECT_EQ(colorItemText(makeColor(192, 220, 192)), "clMoneyGreen");
    EXPECT_EQ(colorItemText(makeColor(255, 7, 0)), "$000007FF");
}

TEST(SignSetupRules, NewShowReplacesTheShowAndKeepsTheWiring) {
    SharedState s(ledshow::test::kTestCapacity);
    ledshow::test::fillFixture(s);
    s.show.nav.setPosition(2);
    s.show.modified = true;
    // A stray output byte that the new show must clear.
    s.outputImage.data()[5000] = 9;
    s.outputImage.markWritten(5001);
    const auto lists = s.wiring.lists;
    createNewShow(s, SignGeometry{64, 32, 5}, {779, 450});
    EXPECT_EQ(s.projectFileName, "Untitled");
    EXPECT_EQ(s.show.image.frameCount(), 1u);
    // 6166 = the 20-byte header + 2 tag bytes + 64 × 32 × 3 level bytes for one blank frame; mode
    // 3 below gives one byte per pixel, 64 × 32 + 22.
    EXPECT_EQ(s.show.image.usedSize(), 6166u);
    EXPECT_EQ(s.show.image.speed(), 9);
    EXPECT_EQ(s.show.frameCount, 1);
    EXPECT_EQ(s.show.nav.max, 0);
    EXPECT_EQ(s.show.nav.position, 0);
    EXPECT_FALSE(s.show.modified);
    EXPECT_EQ(s.show.image.at(ShowImage::recordOffset(0, s.show.geometry)), 0);  // tag of the new frame
    EXPECT_EQ(s.outputImage.at(5000), 0);
    // Zoom 12 matches newShowCanvasZoom for this geometry and box in the table above.
    EXPECT_EQ(s.canvasZoom, 12);
    EXPECT_EQ(s.flashPreviewScale, 2);
    EXPECT_EQ(s.paletteList, seedPaletteList());
    EXPECT_EQ(s.currentPalette, seedPalette(1));
    EXPECT_EQ(s.wiring.lists, lists);

    // A second new show in mode 3 must size the frame and set the colour controls for that mode.
    createNewShow(s, SignGeometry{64, 32, 3}, {779, 450});
    EXPECT_EQ(s.show.image.usedSize(), 64u * 32u + 22u);
    EXPECT_EQ(s.colors.panelEnabled, colorModeControls(3).panelEnabled);
}

// Every list and undo slot is zeroed, the undo depth reset and the colour order map cleared. The
// pixel mask is set to 1 on exactly the 10 × 3 = 30 cells of the new sign, which clears the stray
// cell at (900, 5); (9, 2) is the sign's last cell.
TEST(SignSetupRules, WiringResetEmptiesListsAndCoversTheSign) {
    WiringData w;
    w.lists[4][0] = 3;
    w.undo[1] = std::vector<WiringList>(kOutputCount, WiringList{});
    w.undo[1][2][7] = 8;
    w.undoDepth = 2;
    w.colorOrderMap[mapIndex(1, 1)] = 4;
    w.pixelMask[mapIndex(900, 5)] = 1;
    resetWiringForNewSign(w, 10, 3);
    EXPECT_EQ(w.lists[4][0], 0u);
    EXPECT_EQ(w.undo[1][2][7], 0u);
    EXPECT_EQ(w.undoDepth, 0);
    EXPECT_EQ(w.colorOrderMap[mapIndex(1, 1)], 0);
    EXPECT_EQ(std::count(w.pixelMask.begin(), w.pixelMask.end(), 1), 30);
    EXPECT_EQ(w.pixelMask[mapIndex(9, 2)], 1);
}
