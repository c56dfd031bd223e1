// The on-screen keyboard's layers, physical key places, editing keys and key queue.
#include <gtest/gtest.h>

#include "message/OnScreenKeyboard.h"

using namespace ledshow;

TEST(OnScreenKeyboard, KeysTypeTheirLayersCharacter) {
    struct Case {
        int tag;
        bool shift, persian;
        uint8_t ch;
    } cases[] = {
        {55, false, false, 'v'}, {55, true, false, 'V'},  {15, true, false, '!'},  {17, true, false, 0},
        {51, false, false, '\''}, {51, true, false, 0},   {14, false, false, 0},   {39, false, false, 0},
        {70, true, false, ' '},  {14, false, true, 0x81}, {27, false, true, 0x8E}, {29, false, true, 0xD6},
        {40, false, true, 0x8D}, {51, false, true, 0x90}, {59, false, true, 0xE6}, {61, false, true, '/'},
        {46, true, true, 0xC2},  {61, true, true, 0xBF},  {21, true, true, 0xA1},  {29, true, true, 0},
        {70, true, true, 0},     {28, false, false, 0},   {63, false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyCharacter(c.tag, c.shift, c.persian), c.ch) << c.tag << " shift " << c.shift << " fa " << c.persian;
}

TEST(OnScreenKeyboard, PhysicalKeysPressTheButtonInTheirPlace) {
    // X11 key codes: V, A, Z, M, digit 1 and 0, back quote, F1, Delete, the left arrow, Escape.
    const std::pair<uint32_t, int> cases[] = {{55, 55}, {38, 41}, {52, 52}, {58, 58}, {10, 15}, {19, 24},
                                              {49, 14}, {67, 2},  {119, 64}, {113, 67}, {9, 0}};
    for (auto [code, tag] : cases) EXPECT_EQ(keyTagForKeyCode(code), tag) << code;
}

// Each press in the table starts from the caret and text length the case gives, after show(false)
// has set the keyboard's state.
TEST(OnScreenKeyboard, EditingKeysAtBothEnds) {
    OnScreenKeyboard k;
    k.show(false);
    using K = KeyAction::Kind;
    // Each case gives a tag, caret and text length, then the expected kind, caret and pendingEdit.
    // Backspace at caret 3 of 3 yields caret 2 and pending 2, and at caret 0 yields None. Left at
    // caret 1 gives 2 and stays at 3 once the caret equals the length. Right stays at 0. Letter 55
    // at caret 1 inserts with caret 2 and pending 1.
    struct Case {
        int tag, caret, length;
        K kind;
        int caretAfter, pending;
    } cases[] = {
        {kKeyBackspace, 0, 3, K::None, 0, 0},     {kKeyBackspace, 3, 3, K::Backspace, 2, 2},
        {kKeyDel, 3, 3, K::None, 3, 0},           {kKeyDel, 0, 3, K::Delete, 0, 3},
        {kKeyHome, 2, 3, K::MoveCaret, 0, 0},     {kKeyEnd, 1, 3, K::MoveCaret, 3, 0},
        {kKeyLeft, 1, 3, K::MoveCaret, 2, 0},     {kKeyLeft, 3, 3, K::MoveCaret, 3, 0},
        {kKeyRight, 0, 3, K::MoveCaret, 0, 0},    {kKeyUp, 1, 3, K::None, 1, 0},
        {55, 3, 3, K::Insert, 4, 0},              {55, 1, 3, K::Insert, 2, 1},
        {14, 1, 3, K::None, 1, 0},  // dead key
    };
    for (const Case& c : cases) {
        const KeyAction a = k.press(c.tag, c.caret, c.length);
        EXPECT_EQ(a.kind, c.kind) << c.tag << " at " << c.caret;
        EXPECT_EQ(a.caret, c.caretAfter) << c.tag << " at " << c.caret;
        EXPECT_EQ(a.pendingEdit, c.pending) << c.tag << " at " << c.caret;
    }
    // Overwrite mode only moves the caret.
    k.insertMode = false;
    // With insertMode off, a character key returns MoveCaret instead of Insert, advancing the
    // caret from 1 to 2 as in insert mode.
    EXPECT_EQ(k.press(55, 1, 3).kind, K::MoveCaret);
    EXPECT_EQ(k.press(55, 1, 3).caret, 2);
}

// Thirty keys stay queued and dequeue takes the oldest first, with shift false when enqueue is
// given no flag.
TEST(OnScreenKeyboard, QueueEmptiesOnItsThirtyFirstKey) {
    OnScreenKeyboard k;
    for (int i = 0; i < 30; ++i) k.enqueue(15 + i % 10);
    EXPECT_EQ(k.queued(), 30u);
    EXPECT_EQ(k.dequeue(), (OnScreenKeyboard::QueuedKey{15, false}));
    // After one dequeue 29 keys remain, so tag 20 makes 30 and tag 21, the 31st, empties the
    // queue.
    k.enqueue(20);
    k.enqueue(21);
    EXPECT_EQ(k.queued(), 0u);
    EXPECT_EQ(k.dequeue(), std::nullopt);
    k.enqueue(55, true);
    EXPECT_EQ(k.dequeue(), (OnScreenKeyboard::QueuedKey{55, true}));
    k.enqueue(3);
    // show(true) also empties the queue and leaves the Persian layer, insert mode and no shift.
    k.show(true);
    EXPECT_EQ(k.queued(), 0u);
    EXPECT_TRUE(k.persian && k.insertMode && !k.shift);
}
