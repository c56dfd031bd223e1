#pragma once
// Frame list operations of the main window and the append procedure every frame writer follows.
// Each returns what happened so the window knows whether to refresh or tell the user.
#include <cstdint>
#include <span>
#include <string>

#include "show/ByteImage.h"
#include "show/Show.h"

namespace ledshow {

enum class FrameOp { Done, Nothing, Refused };

// Opens n black records (tags 0) right after the current frame, or at frame 0 on a show with no
// frame: later frames move up, FrameCount and UsedSize grow, ShowModified is set. Returns the index
// of the first new record, or -1 (show unchanged) when the grown show would not fit. The current
// frame stays where it was; the caller moves it.
int64_t insertRecords(Show& show, uint32_t n);
// A black frame after the current one, which becomes current.
FrameOp insertFrame(Show& show);
// Removes the current frame; the following frame becomes current.
FrameOp deleteFrame(Show& show);
FrameOp cutFrame(Show& show);
// Removes records first .. first + n - 1 (which the caller has checked exist): the rest of the
// image moves down, FrameCount and UsedSize shrink. Leaves the current frame and ShowModified alone.
void removeRecords(Show& show, uint32_t first, uint32_t n);
void copyFrame(Show& show);
// The clipboard's frame after the current one, which becomes current.
FrameOp pasteFrame(Show& show);
FrameOp frameUp(Show& show);
FrameOp frameDown(Show& show);
// After the user confirmed: one black frame, speed 9, first 10,000,001 bytes of both images cleared.
void deleteAllFrames(Show& show, ByteImage& output);
void setShowSpeed(Show& show, int speed);
// Clears every pixel whose mask entry (x * 1024 + y) is 0 in every frame.
void applyMaskFilter(Show& show, std::span<const uint8_t> pixelMask);

// Appending frames: check room for n more, fill pendingFramePixels(show, 0..n-1), then commit.
bool canAppendFrames(const Show& show, uint64_t n);
std::span<uint8_t> pendingFramePixels(Show& show, uint32_t i);
void commitAppendedFrames(Show& show, uint32_t n, bool makeCurrent);
// One frame in one call; false (show unchanged) when it does not fit.
bool appendFrame(Show& show, std::span<const uint8_t> pixels, bool makeCurrent);
// What a run that adds frames is refused with before it starts when the show cannot take even one
// more (nothing was changed); empty when it can.
std::string fullShowRefusal(const Show& show);

}  // namespace ledshow
