#pragma once
// An SWF movie read into memory: its header, its dictionary of characters and its timeline, and
// for any frame the list of what is drawn, in stage twips. Every file is untrusted: the movie is
// parsed into a new object with the caps below, and a damaged tag ends the movie at the last
// complete frame. Scripts are recognised and never run.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/SwfBitmaps.h"
#include "platform/SwfShapes.h"
#include "platform/SwfTypes.h"

namespace ledshow {

namespace swf {

constexpr size_t kMaxInflatedBytes = 128u * 1024 * 1024;
constexpr size_t kMaxBitmapBytes = 512u * 1024 * 1024;  // all decoded bitmaps together
constexpr size_t kMaxGeometryBytes = 128u * 1024 * 1024;  // outlines kept beyond the frame drawn
constexpr int kMaxNesting = 16;                           // sprites within sprites
constexpr size_t kMaxCharacters = 65535;                  // definitions, and entries drawn per frame
constexpr int kMaxFrames = 65535;
// Outline segments the items of one frame hold together, repeats counted: about what the largest
// movie's records give.
constexpr size_t kMaxFrameSegments = 8'000'000;
// A frame may decode at most this many pixels of video to reach the frames its videos show (from
// the key frame before each): some tens of frames of the largest video a frame holds.
constexpr uint64_t kMaxFrameVideoPixels = 50'000'000;

struct PlaceOp {
    uint16_t depth = 0;
    bool remove = false, move = false;
    bool hasChar = false, hasMatrix = false, hasCx = false, hasRatio = false, hasClip = false;
    uint16_t charId = 0;
    Matrix matrix;
    ColorTransform cx;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;
};

struct Placement {
    uint16_t charId = 0;
    Matrix matrix;
    ColorTransform cx;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;
    uint32_t placedFrame = 0;  // the container's frame in which this character was placed
};
using DisplayList = std::map<uint16_t, Placement>;  // by depth, drawn from the lowest

// The display-list entries that the kept states of all of a movie's timelines may hold together:
// one budget for the whole movie, so many long sprites cost no more than one long timeline.
struct SavedStateBudget {
    size_t cap = 1'000'000;
    size_t used = 0;
};

// A timeline (the movie's or a sprite's): the placements done before each ShowFrame, and the
// display list at any frame, stepped from the frame before or from a state kept every 16 frames
// while the movie's budget lasts.
class Timeline {
public:
    std::vector<std::vector<PlaceOp>> frames;
    SavedStateBudget* budget = nullptr;  // the movie's; without one no state is kept
    const DisplayList& at(int n);

private:
    void step(int n);
    std::map<int, DisplayList> saved_;
    DisplayList state_;
    int current_ = -1;
};

// One thing to draw, in stage twips.
struct DrawItem {
    enum Kind : uint8_t { Shape, Image, ClipBegin, ClipEnd } kind = Shape;
    GeometryPtr geometry;  // Shape
    BitmapPtr image;       // Image: a video frame on a grid of `matrix`-mapped pixels
    Matrix matrix;
    ColorTransform cx;
    bool overrideColor = false;  // glyphs are filled with their text run's colour
    Rgba color;
    bool smooth = true;
    std::vector<std::pair<GeometryPtr, Matrix>> clip;  // ClipBegin: the clip layer's outlines
};

struct StageRect {
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t width() const { return xmax - xmin; }
    int32_t height() const { return ymax - ymin; }
};

}  // namespace swf

class SwfMovie;

struct SwfLoadResult {
    std::unique_ptr<SwfMovie> movie;
    std::string error;    // no movie: why
    std::string warning;  // a movie, cut short: why
    bool ok() const { return movie != nullptr; }
};

class SwfMovie {
public:
    ~SwfMovie();
    SwfMovie(const SwfMovie&) = delete;
    SwfMovie& operator=(const SwfMovie&) = delete;

    static SwfLoadResult load(std::span<const uint8_t> file);
    // The error and the warning name the file.
    static SwfLoadResult loadFile(const std::string& path);

    int version() const { return version_; }
    // The frames the file holds (the header's claim is not trusted).
    int frameCount() const { return static_cast<int>(root_.frames.size()); }
    int declaredFrameCount() const { return declaredFrames_; }
    double frameRate() const { return frameRate_; }
    const swf::StageRect& stage() const { return stage_; }
    swf::Rgba background() const { return background_; }
    bool hasScripts() const { return hasScripts_; }

    int currentFrame() const { return current_; }
    void gotoFrame(int n);
    // What the current frame shows, lowest first. A frame may hold at most kMaxCharacters items,
    // kMaxFrameSegments outline segments and kMaxFrameVideoPixels decoded to reach the frames of
    // its videos: what would pass them is left out, and `cut`, when given, says whether anything
    // was. `work`, when given, receives the walk's own work.
    struct WalkWork {
        size_t records = 0;        // shape records turned into outlines, not kept from before
        uint64_t videoPixels = 0;  // video decoded on the way to the frames shown
    };
    // The walk turns at most `records` shape records into new outlines; an item that would pass
    // them is left out.
    std::vector<swf::DrawItem> drawList(bool* cut = nullptr, WalkWork* work = nullptr, size_t records = SIZE_MAX);
    // A bitmap character as of the current frame, decoded on first use; null when missing.
    swf::BitmapPtr bitmap(uint16_t id);
    // The pixels that bitmap(id) would decode now, as the data declares them: none when the
    // bitmap is kept decoded, missing or damaged.
    size_t bitmapDecodePixels(uint16_t id);
    // What the movie keeps between frames, decoded bitmaps and outlines, and their budgets (tests
    // lower them).
    size_t keptBytes() const;
    void setKeptBudgets(size_t bitmapBytes, size_t geometryBytes);
    // The display-list entries that all timelines' kept states hold, and their cap (tests lower it).
    size_t savedStateEntries() const { return savedStates_.used; }
    void setSavedStateCap(size_t entries) { savedStates_.cap = entries; }

private:
    SwfMovie();
    struct Dictionary;
    friend struct MovieParser;
    friend class FrameWalker;

    std::vector<uint8_t> data_;  // the whole (inflated) file; characters point into it
    int version_ = 0;
    int declaredFrames_ = 0;
    double frameRate_ = 12;
    swf::StageRect stage_;
    swf::Rgba background_{255, 255, 255, 255};
    bool hasScripts_ = false;
    swf::SavedStateBudget savedStates_;
    swf::Timeline root_;
    int current_ = 0;
    std::unique_ptr<Dictionary> dict_;
};

}  // namespace ledshow
