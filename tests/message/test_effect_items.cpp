// Effect items: the parameter and flags bytes over their whole domains, the work area, the names
// and which dialog each code opens.
#include <gtest/gtest.h>

#include "message/EffectItems.h"

using namespace ledshow;

// Worked byte: clear set, Out of Screen unchecked and speed 0 give 1 + 2 + (3 - 0) * 4 = 15.
TEST(EffectItemCodecs, MoveRoundTripsAndStoresThreeMinusSpeed) {
    for (bool clear : {false, true})
        for (bool out : {false, true})
            for (int speed = 0; speed < 4; ++speed) {
                const MoveProps p{clear, out, speed};
                const uint8_t b = encodeMove(p);
                EXPECT_EQ(decodeMove(b), p);
                EXPECT_EQ(b >> 4, 0) << "bits 4..7 stay clear";
                EXPECT_EQ((b >> 2) & 3, 3 - speed);
                EXPECT_EQ(b & 1, clear ? 1 : 0);
                EXPECT_EQ((b >> 1) & 1, out ? 0 : 1) << "bit 1 is set when Out of Screen is not checked";
            }
}

TEST(EffectItemCodecs, RotateRoundTripsOverEveryIndex) {
    for (int start = 0; start < 3; ++start)
        for (int end = 0; end < 3; ++end)
            for (int rotations = 0; rotations < 4; ++rotations)
                for (int speed = 0; speed < 4; ++speed) {
                    const RotateProps p{start, end, speed, rotations};
                    const uint8_t b = encodeRotate(p);
                    EXPECT_EQ(decodeRotate(b), p);
                    // The end index is stored inverted in the top two bits, so end 0 is stored as
                    // 2 and end 2 (360) as 0. This is why the preset below encodes to 0.
                    EXPECT_EQ(b >> 6, 2 - end);
                }
    // Start 90, end 360, two rotations, speed index 1: 1 + 8 + 16 + 0.
    EXPECT_EQ(encodeRotate({1, 2, 1, 1}), 25);
    // The presets: start 0, end 360, speed 3, one rotation.
    EXPECT_EQ(encodeRotate({}), 0);
}

TEST(EffectItemCodecs, GraphicAndSlotBytes) {
    for (int g = 0; g < 102; ++g)
        for (bool fast : {false, true}) {
            // Graphics 0 to 101 are stored one higher, as 1 to 102, in the low seven bits.
            const uint8_t b = encodeGraphic16({g, fast});
            EXPECT_EQ(b & 0x7F, g + 1);
            EXPECT_EQ(decodeGraphic16(b), (GraphicProps16{g, fast}));
        }
    // Graphic 0 without the fast flag is stored as 0x81, so bit 7 is set when the flag is off.
    EXPECT_EQ(encodeGraphic16({0, false}), 0x81);
    for (int g = 0; g < 70; ++g)
        for (int flags = 0; flags < 4; ++flags)
            for (int speed = 0; speed < 4; ++speed) {
                const GraphicProps32 p{g, (flags & 1) != 0, (flags & 2) != 0, speed};
                // In the 32-row family the graphic number, g + 1, travels in its own byte, apart
                // from the flags byte.
                EXPECT_EQ(decodeGraphic32(encodeGraphicFlags32(p), uint8_t(g + 1)), p);
            }
    for (int slot = 1; slot <= 5; ++slot)
        for (int speed = 0; speed < 4; ++speed) {
            const uint8_t b = encodeSlot({slot, speed});
            EXPECT_EQ(decodeSlot(b), (SlotProps{slot, speed}));
            // The slot byte keeps 3 - speed in the top two bits and leaves 0x38 clear for slots 1
            // to 5.
            EXPECT_EQ(b >> 6, 3 - speed);
            EXPECT_EQ(b & 0x38, 0);
        }
}

TEST(EffectItemCodecs, WorkAreaStoresTwoHundredFiftySixAsZero) {
    std::array<uint8_t, 8> item;
    item.fill(255);
    writeWorkArea(item, {0, 0, 96, 256});
    // Only bytes 2 to 5 are written; bytes 0, 1, 6 and 7 keep their 255. A value of 256 does not
    // fit a byte, so it is written as 0.
    EXPECT_EQ(item, (std::array<uint8_t, 8>{255, 255, 0, 0, 96, 0, 255, 255}));
    // Reading maps a stored 0 back to 256.
    EXPECT_EQ(readWorkArea(item), (WorkArea{0, 0, 96, 256}));
    writeWorkArea(item, {8, 16, 32, 192});
    EXPECT_EQ(readWorkArea(item), (WorkArea{8, 16, 32, 192}));
}

TEST(EffectItemNames, SpelledAsTheSignShowsThem) {
    // The names are compared exactly as the sign spells them, "Sprey" included.
    EXPECT_EQ(effectName(MessageFamily::Rows16, 53), "Sprey Left");
    EXPECT_EQ(effectName(MessageFamily::Rows32, 22), "Wipe In double");
    EXPECT_EQ(effectName(MessageFamily::Rows32, 62), "Random");
    // A code with no name in a family yields an empty string, never an error. Rows16 62 and 0 are
    // examples, as are Rows32 90 and 91.
    EXPECT_EQ(effectName(MessageFamily::Rows16, 62), "");
    EXPECT_EQ(effectName(MessageFamily::Rows16, 66), "Move Left");
    EXPECT_EQ(effectName(MessageFamily::Rows32, 87), "Flag");
    EXPECT_EQ(effectName(MessageFamily::Rows32, 90), "");
    EXPECT_EQ(effectName(MessageFamily::Rows32, 91), "");
    EXPECT_EQ(effectName(MessageFamily::Rows16, 0), "");
}

TEST(EffectItemMenus, EveryEnabledItemOpensADialogAndNamesItsGridRow) {
    for (MessageFamily f : {MessageFamily::Rows16, MessageFamily::Rows32}) {
        int shown = 0;
        for (const EffectMenu& m : effectMenus()) {
            // Menus marked only16 are skipped entirely for the 32-row family.
            if (m.only16 && f == MessageFamily::Rows32) continue;
            for (const EffectMenuItem& item : m.items) {
                if (!menuHasItem(f, item)) continue;
                ++shown;
                // Shown but disabled items are counted, yet they need neither a dialog nor a name.
                if (!menuItemEnabled(f, item)) continue;
                EXPECT_NE(presetForAdd(f, item.code).dialog, ItemDialog::None) << item.caption;
                EXPECT_NE(effectName(f, item.code), "") << item.caption;
            }
        }
        // 16 rows: the Word menu, no Time, Date, Temperature.
        EXPECT_EQ(shown, f == MessageFamily::Rows16 ? 77 : 74);
    }
    EXPECT_FALSE(menuItemEnabled(MessageFamily::Rows32, {"Up", 29, true}));
    // The same item, code 29, is enabled for 16 rows and disabled for 32 rows.
    EXPECT_TRUE(menuItemEnabled(MessageFamily::Rows16, {"Up", 29, true}));
}

TEST(EffectItemDialogs, PresetsFollowTheAddingTable) {
    using enum MessageFamily;
    struct Case {
        MessageFamily f;
        int code;
        ItemDialog dialog;
        bool clear, clearEnabled, speedEnabled, outEnabled;
    };
    // Rows16 codes 30 and 55 keep Clear checked but locked, while Rows32 68 opens Move with
    // everything off. Rows16 68 and 85 open no dialog when added, and neither does Rows32 80.
    const Case cases[] = {
        {Rows16, 1, ItemDialog::Move, true, true, true, false},
        {Rows16, 61, ItemDialog::Move, true, true, true, false},
        {Rows16, 30, ItemDialog::Move, true, false, true, false},
        {Rows16, 55, ItemDialog::Move, true, false, true, false},
        {Rows16, 66, ItemDialog::Move, true, true, true, true},
        {Rows32, 67, ItemDialog::Move, true, true, true, true},
        {Rows32, 68, ItemDialog::Move, false, false, false, false},
        {Rows32, 85, ItemDialog::Move, true, true, true, false},
        {Rows16, 68, ItemDialog::None, true, true, true, false},
        {Rows16, 85, ItemDialog::None, true, true, true, false},
        {Rows16, 24, ItemDialog::Rotate, true, true, true, false},
        {Rows16, 71, ItemDialog::Graphic, true, true, true, false},
        {Rows16, 80, ItemDialog::Slot, true, true, true, false},
        {Rows32, 80, ItemDialog::None, true, true, true, false},
    };
    for (const Case& c : cases) {
        const DialogPreset p = presetForAdd(c.f, c.code);
        EXPECT_EQ(p.dialog, c.dialog) << c.code;
        // Only Move presets carry the clear, speed and out flags compared here.
        if (p.dialog != ItemDialog::Move) continue;
        EXPECT_EQ(p.clearScreen, c.clear) << c.code;
        EXPECT_EQ(p.clearEnabled, c.clearEnabled) << c.code;
        EXPECT_EQ(p.speedEnabled, c.speedEnabled) << c.code;
        EXPECT_EQ(p.outEnabled, c.outEnabled) << c.code;
        // Out of Screen starts checked exactly when it is enabled.
        EXPECT_EQ(p.outChecked, c.outEnabled) << c.code;
    }
    // Rows that open nothing when edited, an unused row's 255 among them.
    for (int code : {0, 62, 65, 68, 70, 81, 255}) EXPECT_EQ(presetForEdit(Rows16, code).dialog, ItemDialog::None);
    for (int code : {0, 62, 63, 80, 85, 255}) EXPECT_EQ(presetForEdit(Rows32, code).dialog, ItemDialog::None);
    // Editing can open a dialog where adding does not: Rows32 68 opens Move and Rows16 80 opens
    // Slot.
    EXPECT_EQ(presetForEdit(Rows32, 68).dialog, ItemDialog::Move);
    EXPECT_EQ(presetForEdit(Rows16, 80).dialog, ItemDialog::Slot);
}

TEST(EffectItemTables, ResetRemoveAndTheThirtyTwoRowRule) {
    EffectTable32 t;
    EXPECT_EQ(t.bytes[32], 1);
    EXPECT_EQ(t.bytes[33], 1);
    // A fresh table has all 32 leading bytes at 255 and bytes 32 and 33 at 1.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(t.bytes[i], 255);
    int count = 2;
    t.item(1)[0] = 5;
    t.item(1)[1] = 7;
    // With a count of 2, the item at index 1 is the one freed, and the count drops to 1.
    EXPECT_TRUE(removeLastItem(t, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(t.code(1), 255);
    EXPECT_EQ(t.item(1)[1], 7) << "removing frees the code only";
    count = 0;
    // An empty table refuses removal and leaves the count at 0.
    EXPECT_FALSE(removeLastItem(t, count));
    EXPECT_TRUE(canAddItem(3));
    // canAddItem accepts 3 and refuses 4.
    EXPECT_FALSE(canAddItem(4));
    EXPECT_FALSE(demoEnabled32(0, false, false));
    // With a first argument of 0, demo is off. With the second flag set, demo also needs the
    // third.
    EXPECT_FALSE(demoEnabled32(1, true, false));
    EXPECT_TRUE(demoEnabled32(1, true, true));
    EXPECT_TRUE(demoEnabled32(1, false, false));
}
