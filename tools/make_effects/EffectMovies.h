#pragma once
// The ready-made effect movies the program ships in its swf folder: parametric vector animations on
// a 3:1 stage at 25 frames a second, made entirely from code (random parts from a fixed seed), so
// every run writes the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace ledshow::effects {

constexpr int kStageWidth = 300;  // pixels; 20 twips each
constexpr int kStageHeight = 100;
constexpr double kFrameRate = 25;

struct EffectMovie {
    std::string fileName;  // "Rings.swf"
    int frames = 0;
    std::vector<uint8_t> bytes;  // a zlib-compressed (CWS) movie
};

std::vector<EffectMovie> makeEffectMovies();

}  // namespace ledshow::effects
