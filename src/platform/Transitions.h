#pragma once
// Picture transitions: 176 named styles, each a deterministic picture at any progress 0..100 from
// one picture to another. The transition dialog's preview plays them and its capture writes them
// as frames, so what the user sees is what the show gets.
//
// Direction words say where the moving edge or picture travels: "Wipe Left" uncovers the new
// picture from the right edge towards the left, "Push Up" moves both pictures upwards.
#include <array>
#include <string_view>

#include "platform/Picture.h"

namespace ledshow {

constexpr int kTransitionStyleCount = 176;

// The style names in order: entry i names style i + 1.
const std::array<std::string_view, kTransitionStyleCount>& transitionStyleNames();

// The picture at `progress` (held to 0..100) of style 1..176 going from `from` to `to`: `to`'s
// size, exactly `from` at 0 and exactly `to` at 100. A `from` of another size is stretched onto
// `to`'s first. Any other style shows `to` at once.
Picture renderTransition(int style, const Picture& from, const Picture& to, int progress);
// The same into `out`, reusing its memory.
void renderTransition(int style, const Picture& from, const Picture& to, int progress, Picture& out);

}  // namespace ledshow
