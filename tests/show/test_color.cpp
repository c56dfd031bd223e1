/*
 * Checks the colour helpers: snapping a colour to what a colour mode can show, converting between
 * the internal colour order and ARGB, and the per-mode table of panel colours, swatches and
 * enabled controls. It also checks how the shared state resets its drawing colours from that
 * table, and which sign sizes offer the message module. Most tests are tables run through a loop,
 * and each failure is tagged with its mode or size.
 */
#include <gtest/gtest.h>

#include "show/Color.h"
#include "show/ColorModes.h"
#include "show/Geometry.h"
#include "state/SharedState.h"

using namespace ledshow;

// Red is the low byte, so mode 0 keeps only red (0x7F gives 0, 0x80 gives 0xFF), mode 1 keeps red
// and green, and mode 2 keeps all three, each as off or full. Modes 3 to 5 keep levels on one, two
// or three planes. Blue's full value is 0xFE because its low bit is cleared, as in 0x010203 giving
// 0x000203 in mode 5. The top byte is always dropped, as with 0xFF0000FF in mode 1.
TEST(QuantizeColor, Cases) {
    struct Case {
        int mode;
        TColor in, out;
    } cases[] = {
        {2, 0x00808080, 0x00FEFFFF}, {2, 0x007F7F7F, 0}, {2, 0x00C00000, 0x00FE0000},
        {5, 0x00FFFFFF, 0x00FEFFFF}, {5, 0x00010203, 0x00000203}, {3, 0x00FFFFFF, 0x000000FF},
        {4, 0x00FFFFFF, 0x0000FFFF}, {0, 0x0000007F, 0},          {0, 0x00000080, 0x000000FF},
        {1, 0x00008080, 0x0000FFFF}, {1, 0x00008000, 0x0000FF00}, {1, 0xFF0000FF, 0x000000FF},
        {7, 0xFFFFFFFF, 0x00FEFFFF},
    };
    // The mode and input are streamed so that a failure names its case.
    for (const auto& c : cases) EXPECT_EQ(quantizeColor(c.in, c.mode), c.out) << "mode " << c.mode << " in " << c.in;
}

// Steps of 17, 15 and 51 all divide 255, so each channel's samples include both 0 and 255, for
// example 16 red values from 0 to 255.
TEST(QuantizeColor, PropertiesOverAGrid) {
    for (int mode = 0; mode < 6; ++mode)
        for (int r = 0; r < 256; r += 17)
            for (int g = 0; g < 256; g += 15)
                for (int b = 0; b < 256; b += 51) {
                    const TColor c = makeColor(r, g, b);
                    const TColor q = quantizeColor(c, mode);
                    ASSERT_EQ(q & 0xFF010000u, 0u) << mode;             // top byte and blue's low bit clear
                    ASSERT_EQ(quantizeColor(q, mode), q) << mode;       // snapping is idempotent
                    // Modes 0 and 3 have one plane (red), 1 and 4 have two, and 2 and 5 have
                    // three.
                    const int planes = mode % 3 + 1;
                    if (planes < 2) ASSERT_EQ(greenOf(q), 0);
                    if (planes < 3) ASSERT_EQ(blueOf(q), 0);
                    if (mode < 3) {                                     // on/off modes: only 0 or full
                        ASSERT_TRUE(redOf(q) == 0 || redOf(q) == 255);
                        ASSERT_TRUE(greenOf(q) == 0 || greenOf(q) == 255);
                        ASSERT_TRUE(blueOf(q) == 0 || blueOf(q) == 254);
                    } else {
                        // Level modes keep red exactly, because red's low bit is never cleared.
                        ASSERT_EQ(redOf(q), r);
                    }
                }
}

// 0x00112233 becomes 0xFF332211: the outer bytes swap and alpha is set to full, and fromArgb drops
// the alpha again.
TEST(Color, QRgbConversionSwapsRedAndBlue) {
    EXPECT_EQ(toArgb(0x00112233), 0xFF332211u);
    EXPECT_EQ(fromArgb(0xFF332211u), 0x00112233u);
}

// Each row gives the expected controls of one mode: which of the eight panels are enabled,
// selected panel and swatch colours, and the three flags.
TEST(ColorModeControls, Table) {
    struct Case {
        int mode;
        std::array<bool, 8> enabled;
        TColor black, white, light0, light1, light8, fore2, back7;
        bool lColorMode, alFunc, gradient;
    } cases[] = {
        {0, {1, 1, 0, 0, 0, 0, 0, 0}, 0x0, 0xFFFFFF, 0xFF, 0x0, 0xFF, 0xFF, 0x0, false, false, false},
        {1, {1, 1, 1, 1, 0, 0, 0, 0}, 0x0, 0xFFFFFF, 0xFF, 0x0, 0xFF, 0xFF00, 0xFFFF, false, false, false},
        {2, {1, 1, 1, 1, 1, 1, 1, 1}, 0x0, 0xFFFFFF, 0xFF, 0x0, 0xFF, 0xFF00, 0xFFFFFF, false, false, false},
        {3, {1, 1, 1, 1, 1, 1, 1, 1}, 0xD8, 0x0, 0, 0, 0, 0xFF, 0x0, false, true, true},
        {4, {1, 1, 1, 1, 1, 1, 1, 1}, 0x0, 0x80, 0xFF, 0x0, 0xFFFF80, 0xFF00, 0xFFFF, false, true, false},
        {5, {1, 1, 1, 1, 1, 1, 1, 1}, 0x0, 0xFFFFFF, 0xFF, 0x0, 0xFF0060, 0xFF00, 0xFFFFFF, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const ColorModeControls m = colorModeControls(c.mode);
        EXPECT_EQ(m.panelEnabled, c.enabled);
        EXPECT_EQ(m.panelColors[PBlack], c.black);
        EXPECT_EQ(m.panelColors[PWhite], c.white);
        EXPECT_EQ(m.lightGradient, c.gradient);
        // When the light row is a gradient, its individual swatches are not pinned here.
        if (!c.gradient) {
            EXPECT_EQ(m.lightSwatches[0], c.light0);
            EXPECT_EQ(m.lightSwatches[1], c.light1);
            EXPECT_EQ(m.lightSwatches[8], c.light8);
        }
        EXPECT_EQ(m.foreSwatches[2], c.fore2);
        EXPECT_EQ(m.backSwatches[7], c.back7);
        EXPECT_EQ(m.lColorModeEnabled, c.lColorMode);
        EXPECT_EQ(m.alFuncEnabled, c.alFunc);
    }
}

// Mode 3's table must overwrite both drawing colours, the light row's end items and the panel
// colours, whatever they held before.
TEST(SharedState, ApplyColorModeControlsResetsTheDrawingColours) {
    SharedState st(4096);
    st.show.geometry.colorMode = 3;
    st.colors.left = 0x123456;
    st.colors.right = 0x654321;
    st.applyColorModeControls();
    EXPECT_EQ(st.colors.left, kRed);
    EXPECT_EQ(st.colors.right, kBlack);
    EXPECT_EQ(st.colors.lights.firstItem, GRed);
    EXPECT_EQ(st.colors.lights.lastItem, GBlack);
    EXPECT_EQ(st.colors.lights.swatches[0], kRed);  // the gradient from red to black
    EXPECT_EQ(st.colors.lights.swatches[23], kBlack);
    EXPECT_EQ(st.colors.panels[PGreen], 0xB4u);
}

// Heights 16, 32, 96 and 128 pass and 20 fails; widths 50 and 40 fail at height 16, while 48, 64
// and 1000 pass.
TEST(MessageModule, OfferedForWholeBytesOfWidthAndSixteenRowBands) {
    struct Case {
        int w, h;
        bool fits;
    } cases[] = {{64, 16, true}, {50, 16, false}, {40, 16, false}, {48, 32, true},
                 {48, 96, true}, {48, 128, true}, {64, 20, false}, {1000, 16, true}};
    for (const auto& c : cases)
        EXPECT_EQ(messageModuleFits(SignGeometry{uint16_t(c.w), uint16_t(c.h), 5}), c.fits) << c.w << "x" << c.h;
}
