/*
 * Keeps the per-output chains of wired map positions in the shared WiringData, plus a reverse
 * index, owner_, from each map position to the output and chain index that holds it. Edits (wiring
 * a rectangle, deleting, moving, undo) keep both in step, and reload rebuilds owner_ from the
 * lists. wireRect and deleteWiredRect first save the lists to the undo stack. Owner code 0 means
 * unwired, which works because chain indices start at 1.
 */
#include "output/Wiring.h"

#include <algorithm>

namespace ledshow {

namespace {

constexpr uint32_t kIndexBits = 13;  // chain index 1..4096
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMapPositions = static_cast<uint32_t>(kMapSide) * kMapSide;

// Output in the high bits, chain index in the low 13; output 2, index 5 packs as 2 << 13 | 5 =
// 16389.
uint32_t ownerCode(int output, int index) { return static_cast<uint32_t>(output) << kIndexBits | index; }

// Whether the first line of a type runs towards higher coordinates when the drag runs towards
// higher rows (row types 1, 2, 5, 6) or columns (column types 3, 4, 7, 8).
constexpr bool kFirstLineForward[kWiringTypes + 1] = {false, false, true, true, false, false, true, true, false};

}  // namespace

// owner_ spans the whole map, not only the sign, since list entries may hold any map position.
Wiring::Wiring(WiringData& data, const SignGeometry& sign) : data_(data), owner_(kMapPositions, 0) { reload(sign); }

void Wiring::reload(const SignGeometry& sign) {
    sign_ = sign;
    // Lists and undo levels are resized to their fixed counts so that later indexing by output or
    // level stays in range for short saved data.
    if (data_.lists.size() != kOutputCount) data_.lists.resize(kOutputCount, WiringList{});
    if (data_.undo.size() != kUndoLevels) data_.undo.resize(kUndoLevels);
    data_.undoDepth = std::clamp(data_.undoDepth, 0, kUndoLevels);
    // When two lists claim the same position, the first output and lowest index keep ownership;
    // positions past the map are not indexed.
    std::fill(owner_.begin(), owner_.end(), 0);
    for (int o = 0; o < kOutputCount; ++o) {
        WiringList& list = data_.lists[o];
        list[0] = std::min<uint32_t>(list[0], kMaxChainPixels);  // a damaged file must not overrun the list
        for (uint32_t i = 1; i <= list[0]; ++i)
            if (list[i] < kMapPositions && owner_[list[i]] == 0) owner_[list[i]] = ownerCode(o, static_cast<int>(i));
    }
}

// Decodes the owner code back into output and chain index; out-of-map coordinates and unwired
// cells give nothing.
std::optional<ChainPlace> Wiring::findWiredPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide) return std::nullopt;
    const uint32_t code = owner_[wiringPosition(x, y)];
    if (code == 0) return std::nullopt;
    return ChainPlace{static_cast<int>(code >> kIndexBits), static_cast<int>(code & kIndexMask)};
}

// A cell can be wired only if it is on the sign, its mask value is exactly 1 and no chain already
// holds it.
bool Wiring::canWirePixel(int x, int y) const {
    return insideSign(x, y) && data_.pixelMask[mapIndex(x, y)] == 1 && isPixelFree(x, y);
}

namespace {

struct Span {
    int xa, xb, ya, yb;
};

// Takes the two corners in either order, treats the larger as exclusive and clips to the sign. For
// example, x0 5, x1 2 on a width-4 sign gives columns 2..3.
std::optional<Span> clipArea(const CellRect& a, int w, int h) {
    Span s{std::max(std::min(a.x0, a.x1), 0), std::min(std::max(a.x0, a.x1) - 1, w - 1),
           std::max(std::min(a.y0, a.y1), 0), std::min(std::max(a.y0, a.y1) - 1, h - 1)};
    if (!a.hasArea() || s.xa > s.xb || s.ya > s.yb) return std::nullopt;
    return s;
}

}  // namespace

std::vector<std::pair<int, int>> wiringVisitOrder(const CellRect& area, int type, int w, int h) {
    std::vector<std::pair<int, int>> cells;
    // A click without an area visits only the end cell (x1, y1), and only if it lies on the sign.
    if (!area.hasArea()) {
        if (area.x1 >= 0 && area.y1 >= 0 && area.x1 < w && area.y1 < h) cells.push_back({area.x1, area.y1});
        return cells;
    }
    const auto s = clipArea(area, w, h);
    if (!s || type < 1 || type > kWiringTypes) return cells;
    const bool rowMajor = type == 1 || type == 2 || type == 5 || type == 6;
    const bool serpentine = type >= 5;
    // Plain types reverse their whole path against the drag; serpentine ones start at the far line.
    const bool forward = rowMajor ? area.y1 > area.y0 : area.x1 > area.x0;
    // For example, type 1 dragged downward has forward true and kFirstLineForward[1] false, so the
    // top row comes first and every row runs from right to left.
    bool innerForward = forward ? kFirstLineForward[type] : !kFirstLineForward[type];
    const int outerA = rowMajor ? s->ya : s->xa, outerB = rowMajor ? s->yb : s->xb;
    const int innerA = rowMajor ? s->xa : s->ya, innerB = rowMajor ? s->xb : s->yb;
    cells.reserve(static_cast<size_t>(outerB - outerA + 1) * (innerB - innerA + 1));
    for (int step = 0; step <= outerB - outerA; ++step) {
        const int outer = forward ? outerA + step : outerB - step;
        for (int i = 0; i <= innerB - innerA; ++i) {
            const int inner = innerForward ? innerA + i : innerB - i;
            cells.push_back(rowMajor ? std::pair{inner, outer} : std::pair{outer, inner});
        }
        // Serpentine types flip the inner direction after each line; plain types keep it.
        if (serpentine) innerForward = !innerForward;
    }
    return cells;
}

std::vector<std::pair<int, int>> Wiring::visitOrder(const CellRect& area, int type) const {
    return wiringVisitOrder(area, type, sign_.width, sign_.height);
}

// Shifts the saved levels down one, dropping the last, and copies the current lists into level 0;
// the depth stops at kUndoLevels.
void Wiring::pushUndo() {
    auto& u = data_.undo;
    u[2] = std::move(u[1]);
    u[1] = std::move(u[0]);
    u[0] = data_.lists;
    data_.undoDepth = std::min(kUndoLevels, data_.undoDepth + 1);
}

// Restores level 0. A level never filled has an empty vector and restores as empty lists. reload
// then rebuilds owner_ for the restored lists.
bool Wiring::undo() {
    if (!canUndo()) return false;
    auto& u = data_.undo;
    if (u[0].size() == kOutputCount)
        data_.lists = std::move(u[0]);
    else
        data_.lists.assign(kOutputCount, WiringList{});  // a level never filled holds all zero
    u[0] = std::move(u[1]);
    u[1] = std::move(u[2]);
    u[2].clear();
    data_.undoDepth -= 1;
    reload(sign_);
    return true;
}

// Empties every chain and the undo history; the mask and colour orders stay as they are.
void Wiring::clearLists() {
    data_.lists.assign(kOutputCount, WiringList{});
    data_.undo.assign(kUndoLevels, {});
    data_.undoDepth = 0;
    std::fill(owner_.begin(), owner_.end(), 0);
}

// Rewrites the owner codes of one list's positions, needed after compaction shifts chain indices.
void Wiring::indexList(int output) {
    const WiringList& list = data_.lists[output];
    for (uint32_t i = 1; i <= list[0]; ++i)
        if (list[i] < kMapPositions) owner_[list[i]] = ownerCode(output, static_cast<int>(i));
}

WireOutcome Wiring::wireRect(const CellRect& area, int output, int type) {
    WireOutcome outcome;
    if (output < 0 || output >= kOutputCount) return outcome;
    // The undo level is saved even when no cell ends up wired.
    pushUndo();
    WiringList& list = data_.lists[output];
    for (auto [x, y] : visitOrder(area, type)) {
        if (!canWirePixel(x, y)) continue;
        // Once the chain holds kMaxChainPixels, each further wireable cell of the visit is counted
        // in notWired.
        if (list[0] >= kMaxChainPixels) {
            ++outcome.notWired;
            continue;
        }
        const uint32_t n = ++list[0];
        list[n] = wiringPosition(x, y);
        owner_[list[n]] = ownerCode(output, static_cast<int>(n));
        ++outcome.wired;
    }
    return outcome;
}

void Wiring::setColorOrderRect(const CellRect& area, uint8_t order) {
    const auto s = clipArea(area, sign_.width, sign_.height);
    if (!s) return;
    for (int x = s->xa; x <= s->xb; ++x)
        for (int y = s->ya; y <= s->yb; ++y)
            if (findWiredPixel(x, y)) data_.colorOrderMap[mapIndex(x, y)] = order;
}

int Wiring::deleteWiredRect(const CellRect& area, const std::function<bool()>& confirm) {
    // The lists are saved before asking, so a declined confirm still adds an undo level holding
    // the unchanged lists.
    pushUndo();
    if (confirm && !confirm()) return 0;
    const auto s = clipArea(area, sign_.width, sign_.height);
    if (!s) return 0;
    std::vector<std::vector<bool>> doomed(kOutputCount);
    int removed = 0;
    // The first pass marks the doomed chain indices per output and frees their cells; the second
    // compacts each touched list once.
    for (int x = s->xa; x <= s->xb; ++x)
        for (int y = s->ya; y <= s->yb; ++y) {
            const auto place = findWiredPixel(x, y);
            if (!place) continue;
            auto& marks = doomed[place->output];
            if (marks.empty()) marks.assign(kListWords, false);
            marks[place->index] = true;
            owner_[wiringPosition(x, y)] = 0;
            ++removed;
        }
    for (int o = 0; o < kOutputCount; ++o) {
        if (doomed[o].empty()) continue;
        WiringList& list = data_.lists[o];
        uint32_t kept = 0;
        for (uint32_t i = 1; i <= list[0]; ++i)
            if (!doomed[o][i]) list[++kept] = list[i];
        std::fill(list.begin() + kept + 1, list.end(), 0u);
        list[0] = kept;
        // Survivors may have new indices, so their owner codes are rewritten.
        indexList(o);
    }
    return removed;
}

// A move keeps the output and chain index and changes only the position. The target must be on the
// sign and unwired but need not be masked, and no undo level is saved.
MoveOutcome Wiring::moveWiredPixel(int pickX, int pickY, int targetX, int targetY) {
    const auto place = findWiredPixel(pickX, pickY);
    if (!place) return MoveOutcome::NotPicked;
    if (!insideSign(targetX, targetY)) return MoveOutcome::TargetOutsideSign;
    if (findWiredPixel(targetX, targetY)) return MoveOutcome::TargetWired;
    const uint32_t target = wiringPosition(targetX, targetY);
    data_.lists[place->output][place->index] = target;
    owner_[wiringPosition(pickX, pickY)] = 0;
    owner_[target] = ownerCode(place->output, place->index);
    return MoveOutcome::Moved;
}

void Wiring::toggleMaskRect(const CellRect& area) {
    const auto s = clipArea(area, sign_.width, sign_.height);
    if (!s) return;
    for (int x = s->xa; x <= s->xb; ++x)
        for (int y = s->ya; y <= s->yb; ++y) {
            // Wired cells keep their mask; other cells flip from 1 to 0, and any other value
            // becomes 1.
            if (findWiredPixel(x, y)) continue;
            uint8_t& m = data_.pixelMask[mapIndex(x, y)];
            m = m == 1 ? 0 : 1;
        }
}

// Sets colour order 0 (RGB) across the whole map and clears the chains; the mask is kept.
void Wiring::reset() {
    std::fill(data_.colorOrderMap.begin(), data_.colorOrderMap.end(), uint8_t{0});
    clearLists();
}

void Wiring::loadMask(const Picture& picture) {
    // A picture with fewer pixels than width x height counts as missing, so every mask cell
    // becomes 0.
    const bool whole = !picture.empty() && picture.pixels.size() >= static_cast<size_t>(picture.width) * picture.height;
    for (int x = 0; x < sign_.width; ++x)
        for (int y = 0; y < sign_.height; ++y) {
            uint8_t lit = 0;
            if (whole && x < picture.width && y < picture.height) {
                const uint32_t c = picture.at(x, y);
                // A cell is lit when any of the three low bytes of its value exceeds 128.
                lit = (c & 0xFF) > 128 || (c >> 8 & 0xFF) > 128 || (c >> 16 & 0xFF) > 128;
            }
            data_.pixelMask[mapIndex(x, y)] = lit;
        }
    // A new mask empties the chains and the undo history.
    clearLists();
}

}  // namespace ledshow
