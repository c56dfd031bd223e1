#pragma once
// The manual light effects: thirty ways of turning the current frame into the next frame of a
// lighting animation, one frame per press, pulling the light colour in at an edge or at the centre;
// "All ON"; and auto move and auto fade, which make a whole run of frames from two colours.
//
// Every effect works on the edit buffer (cell (x, y) at x * 1024 + y). Each generated frame is
// inserted as the frame after the current one and becomes current (later frames move up), written
// from the edit buffer, which is then reloaded from the stored frame so that channels the colour
// mode lacks are gone before the next press.
//
// Cells off the sign: a read there takes the nearest cell of the sign, a write there is dropped.
// Only the split effects (26..29) use one row (column) more on signs with an odd number of rows
// (columns): row H (column W) of the edit buffer, which stays out of the frames.
#include <cstdint>
#include <functional>
#include <span>

#include "effects/LightColors.h"
#include "platform/TColor.h"
#include "show/Show.h"

namespace ledshow {

constexpr int kLightEffectCount = 30;
constexpr int kLightEffectButtons = 6;
constexpr int kMaxLightEffectStep = 20;

// When an effect steps the light colour: only with "Color Change" = "Move", always, or never.
enum class LightStepRule { IfMove, Always, Never };
LightStepRule lightEffectStepRule(int effect);

// The picture change of effect 0..29 alone (no colour step, no frame): `step` is the "Step :" value.
void transformLightEffect(std::span<TColor> cells, const SignGeometry& g, int effect, int step, TColor light);

// The extra row H and column W of the edit buffer go black (for each new or opened show).
void clearHiddenCells(std::span<TColor> cells, const SignGeometry& g);

enum class EffectResult { Done, Refused, NoSign };

// Inserts one frame after the current one, written from the cells, and makes it current; Refused
// (nothing changed) when the show cannot grow.
EffectResult emitEffectFrame(Show& show, std::span<TColor> cells);
// Writes the cells into record k, makes it current and reloads the cells from it.
void storeEffectFrame(Show& show, std::span<TColor> cells, uint32_t k);

// A press of an effect button (effect 0..29) or "All ON": the picture changes, the light colour
// steps where the effect's rule says so, and the frame is emitted. When the show cannot take
// another frame nothing at all changes. Effect numbers outside 0..29 do nothing (Done).
EffectResult pressLightEffect(Show& show, std::span<TColor> cells, LightColors& lights, int effect, int step);
EffectResult pressAllOn(Show& show, std::span<TColor> cells, LightColors& lights);

// Auto move and auto fade.
enum class AutoMoveMode { RightToLeft, LeftToRight, DownToUp, UpToDown };
constexpr int kMaxAutoStep = 100, kMaxAutoAreas = 100;

struct AutoMovePlan {
    int step = 1;    // cells per frame, held to 1 .. W div 2 (at least 1)
    int areas = 1;   // held to 1 .. W div 2 (at least 1)
    int length = 0;  // of each area
    int frames = 0;
};
AutoMovePlan planAutoMove(const SignGeometry& g, AutoMoveMode mode, int step, int areas);
int autoFadeFrames(int step);

struct AutoRunResult {
    uint32_t made = 0;      // frames inserted
    bool refused = false;   // the show could not take them all (those that fit were made)
    bool stopped = false;   // the caller stopped the run early
};
// Called after each frame is stored (the frame is current and in the cells); false stops the run
// after this frame.
using AutoFrameDone = std::function<bool()>;

AutoRunResult runAutoMove(Show& show, std::span<TColor> cells, AutoMoveMode mode, int step, int areas,
                          TColor fore, TColor back, const AutoFrameDone& frameDone = {});
AutoRunResult runAutoFade(Show& show, std::span<TColor> cells, int step, TColor fore, TColor back,
                          const AutoFrameDone& frameDone = {});

}  // namespace ledshow
