// The 32..96-row player core: the play loops, frames and the column primitives of the effects.
#include "message/MessagePlayer32.h"

#include <algorithm>

namespace ledshow {

// The 44 effect codes a random item (code 62) draws from, indexed by host_.random().below(44), so
// any entry is equally likely.
const std::array<uint8_t, 44> kRandomEffects32{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                               16, 17, 18, 19, 20, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36,
                                               37, 38, 39, 40, 41, 42, 45, 46, 50, 51, 52, 53, 54, 55};

// True for codes 1..23, 26..28, 30..42, 45, 46, 50..55, 66..69 and 71..81; codes such as 0, 24,
// 25, 29, 43, 44, 47..49, 56..65, 70 and anything above 81 give false.
bool hasRoutine32(int code) {
    return (code >= 1 && code <= 23) || (code >= 26 && code <= 28) || (code >= 30 && code <= 42) || code == 45 ||
           code == 46 || (code >= 50 && code <= 55) || (code >= 66 && code <= 69) || (code >= 71 && code <= 81);
}

// Sizes the planes and the frame for a 64-column, 32-row, one-colour sign, so a play before any
// setSign call has planes to work on.
MessagePlayer32::MessagePlayer32(PlayerHost& host, const LedTables32& tables) : host_(host), tables_(tables) {
    setSign(64, 32, 1);
}

void MessagePlayer32::setSign(int width, int height, int colourMode) {
    // The height is rounded down to a whole band of 8 rows before clamping: 37 gives 32, and 3
    // gives 0, which the clamp lifts to 8.
    w_ = std::clamp(width, 8, kPlayerMaxWidth32);
    h_ = std::clamp(height / 8 * 8, 8, 128);
    colourMode_ = colourMode;
    // Each plane holds h_/8 bands of w_ column bytes; the frame keeps w_*h_ pixels in rows.
    for (Planes32* p : {&work, &page, &shown}) p->resize(h_ / 8, w_);
    frame_.width = w_;
    frame_.height = h_;
    frame_.pixels.assign(static_cast<size_t>(w_) * h_, 0);
}

void MessagePlayer32::loadBlock(std::span<const uint8_t> block) {
    // Keeps its own copy of at most kPlayerBlock32Size bytes; a longer block is cut there.
    block_.assign(block.begin(), block.begin() + std::min(block.size(), kPlayerBlock32Size));
}

// ---- frames -------------------------------------------------------------------------------

void framePixels32(const PlayerFrame32& f, int w, int h, int planeCount, std::span<uint8_t> out) {
    // The output is column-major per plane: red plane, then green, then blue. With w=64 and h=32 a
    // plane is 2048 bytes, so pixel (3,5) is at 101 and its green at 2149; an output too small for
    // planeCount planes gets nothing.
    const size_t plane = static_cast<size_t>(w) * h;
    if (out.size() < plane * planeCount) return;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const TColor c = x < f.width && y < f.height ? f.at(x, y) : 0;
            const size_t i = static_cast<size_t>(x) * h + y;
            out[i] = redOf(c);
            if (planeCount >= 2) out[plane + i] = greenOf(c);
            if (planeCount >= 3) out[2 * plane + i] = blueOf(c);
        }
}

void MessagePlayer32::RenderPlayerFrame32() {
    // Index 0 is off; a Color1 bit alone picks colours[0], a Color2 bit alone colours[1], and both
    // together colours[2].
    const uint32_t lit[4] = {0, colours[0], colours[1], colours[2]};
    uint32_t* px = frame_.pixels.data();
    for (int b = 0; b < shown.bands; ++b) {
        const uint8_t* a = shown.c1.data() + static_cast<size_t>(b) * w_;
        const uint8_t* c = shown.c2.data() + static_cast<size_t>(b) * w_;
        for (int r = 0; r < 8; ++r) {
            uint32_t* row = px + static_cast<size_t>(8 * b + r) * w_;
            // Bit r of a band byte is row 8*b+r, so band 1 bit 3 lands on row 11.
            for (int x = 0; x < w_; ++x) row[x] = lit[(a[x] >> r & 1) | (c[x] >> r & 1) << 1];
        }
    }
    host_.present(frame_);
    // The host's pump returning true is how a stop from outside reaches the effects.
    if (host_.pump()) stop = true;
}

void MessagePlayer32::ShowFrame32() {
    // Several effects run to their end after a stop request (the scrolls, the rotations): from the
    // stop on they show nothing and keep nothing, so Apply appends no frame after a stop.
    if (stop) return;
    // shown becomes a copy of work, so an effect can keep changing work while the last frame stays
    // displayable.
    shown.c1 = work.c1;
    shown.c2 = work.c2;
    RenderPlayerFrame32();
    ++framesShown;
    if (!capture || stop) return;  // a stop that came in with this frame keeps it out
    // No room left in the show: nothing more is appended and the play ends.
    if (!host_.capture(frame_)) stop = true;
}

// The host waits for the low 16 bits plus one: 800 gives 801, 65536 gives 1. No wait happens while
// capturing or after a stop.
void MessagePlayer32::PlayerWait32(int ms) {
    if (capture || stop) return;
    host_.wait((ms & 0xFFFF) + 1);
}

// Pauses speed()*k+c after the frame and returns the stop flag, so an effect loop can end on it.
bool MessagePlayer32::frameAndWait(int k, int c) {
    ShowFrame32();
    PlayerWait32(speed() * k + c);
    return stop;
}

void MessagePlayer32::ClearWorkArea32() {
    // area.x1/x2 are rows, turned into bands by dividing by 8 with rounding down, and y1/y2 are
    // columns: x1=4, x2=12 clears band 0 only. Both work and shown are cleared, so the next frame
    // cannot bring the old content back.
    for (int b = area.x1 / 8; b < area.x2 / 8 && b < work.bands; ++b)
        for (int c = area.y1; c < area.y2 && c < w_; ++c)
            for (int p = 0; p < 2; ++p) work.at(p, b, c) = shown.at(p, b, c) = 0;
}

void MessagePlayer32::ClearPageArea32() {
    for (int b = area.x1 / 8; b < area.x2 / 8 && b < page.bands; ++b)
        for (int c = area.y1; c < area.y2 && c < w_; ++c)
            for (int p = 0; p < 2; ++p) page.at(p, b, c) = 0;
}

void MessagePlayer32::BankCopy32(int code) {
    // Only code 12 (page into work) and code 21 (work into page) copy; any other code does
    // nothing.
    if (code != 12 && code != 21) return;
    Planes32& from = code == 12 ? page : work;
    Planes32& to = code == 12 ? work : page;
    for (int b = area.x1 / 8; b < area.x2 / 8 && b < work.bands; ++b)
        for (int c = area.y1; c < area.y2 && c < w_; ++c)
            for (int p = 0; p < 2; ++p) to.at(p, b, c) = from.at(p, b, c);
}

void MessagePlayer32::ClearPlayerPlanes32() {
    // The page plane is left untouched.
    for (Planes32* p : {&work, &shown}) {
        std::fill(p->c1.begin(), p->c1.end(), 0);
        std::fill(p->c2.begin(), p->c2.end(), 0);
    }
}

// ---- primitives ---------------------------------------------------------------------------

namespace {
// First band of the area, and its end band clipped to the plane's band count.
inline int bandsFrom(const WorkArea32& a) { return a.x1 / 8; }
inline int bandsTo(const WorkArea32& a, int bands) { return std::min(a.x2 / 8, bands); }
}  // namespace

// Moves one area column a row down: each byte shifts left and takes the top bit of the band above.
// Bands run bottom to top so each carry is read before its band changes; the bottom row falls off.
void MessagePlayer32::RollColumnDown32(int col, int pageRow) {
    if (col < area.y1 || col >= area.y2 || col >= w_) return;
    const int top = bandsFrom(area), end = bandsTo(area, work.bands);
    for (int p = 0; p < 2; ++p) {
        for (int b = end - 1; b >= top; --b) {
            const uint8_t above = b > top ? work.at(p, b - 1, col) >> 7 : 0;
            work.at(p, b, col) = static_cast<uint8_t>(work.at(p, b, col) << 1 | above);
        }
        // The freed top row takes row pageRow of the page column; a negative pageRow leaves it
        // dark.
        if (top < end && pageRow >= 0 && pageRow / 8 < page.bands) {
            const uint8_t bit = page.at(p, pageRow / 8, col) >> (pageRow % 8) & 1;
            work.at(p, top, col) = static_cast<uint8_t>((work.at(p, top, col) & 0xFE) | bit);
        }
    }
}

// The mirror of RollColumnDown32: one row up, bands run top to bottom so the bit from the band
// below is read before that band shifts, and the top row falls off.
void MessagePlayer32::RollColumnUp32(int col, int pageRow) {
    if (col < area.y1 || col >= area.y2 || col >= w_) return;
    const int top = bandsFrom(area), end = bandsTo(area, work.bands);
    for (int p = 0; p < 2; ++p) {
        for (int b = top; b < end; ++b) {
            const uint8_t below = b + 1 < end ? (work.at(p, b + 1, col) & 1) << 7 : 0;
            work.at(p, b, col) = static_cast<uint8_t>(work.at(p, b, col) >> 1 | below);
        }
        // The freed bottom row (bit 7 of the last band) takes row pageRow of the page column.
        if (top < end && pageRow >= 0 && pageRow / 8 < page.bands) {
            const uint8_t bit = page.at(p, pageRow / 8, col) >> (pageRow % 8) & 1;
            work.at(p, end - 1, col) = static_cast<uint8_t>((work.at(p, end - 1, col) & 0x7F) | bit << 7);
        }
    }
}

void MessagePlayer32::ShiftColumnRight32(int c) {
    // Both c and c+1 must lie inside the area and the sign; column c keeps its content.
    if (c < area.y1 || c + 1 >= area.y2 || c + 1 >= w_) return;
    for (int b = bandsFrom(area); b < bandsTo(area, work.bands); ++b)
        for (int p = 0; p < 2; ++p) work.at(p, b, c + 1) = work.at(p, b, c);
}

void MessagePlayer32::ShiftColumnLeft32(int c) {
    if (c < area.y1 || c + 1 >= area.y2 || c + 1 >= w_) return;
    for (int b = bandsFrom(area); b < bandsTo(area, work.bands); ++b)
        for (int p = 0; p < 2; ++p) work.at(p, b, c) = work.at(p, b, c + 1);
}

// Bits set in mask keep the work column, cleared bits take the page column: with mask 0xF0, rows
// 4..7 of the band stay and rows 0..3 come from the page. A pageCol outside the area gives 0, so
// those bits go dark.
void MessagePlayer32::MergePageColumn32(int band, int col, int pageCol, uint8_t mask) {
    if (col < area.y1 || col >= area.y2 || col >= w_ || band < 0 || band >= work.bands) return;
    const bool inPage = pageCol >= area.y1 && pageCol < area.y2 && pageCol < w_;
    for (int p = 0; p < 2; ++p) {
        const uint8_t src = inPage ? page.at(p, band, pageCol) : 0;
        work.at(p, band, col) = static_cast<uint8_t>((work.at(p, band, col) & mask) | (src & ~mask));
    }
}

// Same merge as MergePageColumn32, but the source is another column of work itself.
void MessagePlayer32::MergeWorkColumn32(int band, int col, int srcCol, uint8_t mask) {
    if (col < area.y1 || col >= area.y2 || col >= w_ || band < 0 || band >= work.bands) return;
    const bool in = srcCol >= area.y1 && srcCol < area.y2 && srcCol < w_;
    for (int p = 0; p < 2; ++p) {
        const uint8_t src = in ? work.at(p, band, srcCol) : 0;
        work.at(p, band, col) = static_cast<uint8_t>((work.at(p, band, col) & mask) | (src & ~mask));
    }
}

void MessagePlayer32::CopyPageColumn32(int col, int pageCol) {
    // A mask of 0 makes the merge a full copy of every area band; a source column outside the area
    // blanks the column.
    for (int b = bandsFrom(area); b < bandsTo(area, work.bands); ++b) MergePageColumn32(b, col, pageCol, 0);
}

// mode 0 writes, 1 combines Color1 by exclusive or, 2 overlays the pair on what stands there.
void MessagePlayer32::PutLineColumnPair32(int size, int col, uint32_t c1, uint32_t c2, int mode) {
    if (col < area.y1 || col >= area.y2 || col >= w_) return;
    // Area height in rows; it decides which bands of the area receive the line.
    const int V = area.height();
    const int b0 = area.x1 / 8, end = bandsTo(area, work.bands);
    // Writes byte lineBand of the Color1 and Color2 line words into one band; bands outside the
    // area are skipped.
    auto put = [&](int band, int lineBand) {
        if (band < b0 || band >= end) return;
        const uint8_t g1 = static_cast<uint8_t>(c1 >> (8 * lineBand)), g2 = static_cast<uint8_t>(c2 >> (8 * lineBand));
        uint8_t& w1 = work.at(0, band, col);
        uint8_t& w2 = work.at(1, band, col);
        if (mode == 0) {
            w1 = g1, w2 = g2;
        } else if (mode == 1) {
            w1 ^= g1;
        } else {
            // Lit line pixels replace both old planes and unlit ones keep what stood there: g1=1,
            // g2=0 gives Color1 on and Color2 off whatever was below.
            const uint8_t o1 = w1, o2 = w2;
            w1 = static_cast<uint8_t>(g1 | (o1 & ~g2));
            w2 = static_cast<uint8_t>(g2 | (o2 & ~g1));
        }
    };
    // A small line uses bytes 1 and 2 (16 rows), centred by whole bands: V=48 gives o=2, rows
    // 16..31, with 16 rows free above and below. V=8 takes byte 1 only.
    if (size < 2) {
        const int o = V > 16 ? (V - 16) / 16 : 0;
        put(b0 + o, 1);
        if (V > 8) put(b0 + o + 1, 2);
    } else {
        // A large line uses up to four bytes (32 rows), centred the same way: V=64 gives o=2, rows
        // 16..47. V=24 takes bytes 0..2 only.
        const int o = V > 32 ? (V - 32) / 16 : 0;
        put(b0 + o, 0);
        if (V > 8) put(b0 + o + 1, 1);
        if (V > 16) put(b0 + o + 2, 2);
        if (V >= 25) put(b0 + o + 3, 3);
    }
}

namespace {
// One entry per 5 degrees from 0 to 90, scaled so that 250 keeps every column and 0 keeps none.
constexpr int kRotationCosine32[19] = {250, 249, 246, 241, 235, 226, 216, 205, 191, 177,
                                       160, 143, 125, 105, 85,  65,  44,  20,  0};
}

// Angles 0..90 read the table directly; 91..180 read it mirrored and mark the view as seen from
// behind. Other angles give q=0, leaving only a cleared area. Angle 60 reads index 12, q=125.
void MessagePlayer32::DrawRotated32(int angle, int anchor) {
    ClearWorkArea32();
    int q = 0;
    bool back = false;
    if (angle >= 0 && angle <= 90) q = kRotationCosine32[angle / 5];
    else if (angle > 90 && angle <= 180) q = kRotationCosine32[(180 - angle) / 5], back = true;
    if (q <= 0) return;  // edge-on: nothing to see
    const int A = area.width();
    int j = 0, T = 0;
    // Source column t is kept when q*t reaches 250*j, j being the count already drawn, so about
    // q/250 of the page is packed against the left edge (anchor 0) or the right edge (anchor 2).
    // With q=125: t=0 kept, T=250; t=1 skipped; t=2 kept; and so on.
    if (anchor == 0 || anchor == 2) {
        for (int t = 0; t < A; ++t) {
            if (q * t < T) continue;
            if (anchor == 0) CopyPageColumn32(area.y1 + j, area.y1 + t);
            else CopyPageColumn32(area.y2 - 1 - j, area.y2 - 1 - t);
            ++j;
            T = 250 * j;
        }
        return;
    }
    // Other anchors squeeze both halves toward the middle column m; from behind, each half is
    // drawn mirrored into the other side.
    const int m = (area.y1 + area.y2) / 2;
    for (int t = 0; t < A / 2; ++t) {
        if (q * t < T) continue;
        if (!back) {
            CopyPageColumn32(m + j, m + t);
            CopyPageColumn32(m - 1 - j, m - 1 - t);
        } else {
            CopyPageColumn32(m - 1 - j, m + t);
            CopyPageColumn32(m + j, m - 1 - t);
        }
        ++j;
        T = 250 * j;
    }
}

// ---- play loops ---------------------------------------------------------------------------

void MessagePlayer32::PlayMessageBlock32() {
    done = false;
    layout.rainbow = 0;
    messagePosition = 40;
    // The block length is built from bytes 2, 3 and 9 as three bytes, low first, and capped at the
    // loaded size.
    const size_t length = std::min<size_t>(blockAt(2) | blockAt(3) << 8 | blockAt(9) << 16, block_.size());
    const int messages = blockAt(1);
    for (int m = 0; m < messages; ++m) {
        if (messagePosition >= length || blockAt(messagePosition) == kSkipMessage32) continue;
        if (stop) break;
        // A set high bit in a message's second byte marks a picture message instead of text.
        if (blockAt(messagePosition + 1) & 0x80) {
            PlayImageMessage32();
        } else {
            runItems(false);
        }
        // The next message follows the item table's 34 bytes: four 8-byte items, then the repeat
        // byte and the pause byte.
        messagePosition = itemTableOffset + 34;
    }
    done = true;
}

void MessagePlayer32::runItems(bool image) {
    (void)image;
    LoadMessageText32();
    ReorderText32();
    const size_t table = itemTableOffset;
    // A repeat byte of 0 means 256 passes.
    const int repeat = blockAt(table + 32) == 0 ? 256 : blockAt(table + 32);
    const int pause = blockAt(table + 33);
    int count = 0;
    while (count < 4 && blockAt(table + 8 * count) != 255) ++count;
    // A message without an item has nothing to play.
    if (count == 0) return;
    // Each pass starts the text from its beginning.
    for (int rep = 0; rep < repeat && !stop; ++rep) {
        LayoutState32& s = layout;
        s.textPosition = 0;
        s.textEnd = false;
        bool loop = true, allRun = false, wrapped = false;
        int index = 0;
        // Items cycle in turn until every item has run once and the text has run out, so a long
        // text keeps going round the items.
        while (loop) {
            if (index >= count) {
                index = 0;
                wrapped = true;
            }
            const size_t it = table + 8 * index;
            int code = blockAt(it);
            // From the second round on, codes 68..70 play as a random effect.
            if (wrapped && (code == 68 || code == 69 || code == 70)) code = 62;
            flags = blockAt(it + 1);
            // Item bytes 2..5 are the area's first row, first column, end row and end column; an
            // end column of 0 means 256, and the area is then clipped to the sign.
            area = {blockAt(it + 2), blockAt(it + 3), blockAt(it + 4), blockAt(it + 5) == 0 ? 256 : blockAt(it + 5)};
            area.x2 = std::min(area.x2, h_);
            area.y2 = std::min(area.y2, w_);
            graphic = blockAt(it + 6);
            ++index;
            if (index == count) allRun = true;
            // Once the text has ended, the page is no longer cleared.
            if (!s.textEnd) ClearPageArea32();
            s.currentRow = area.x1;
            s.lineTooWide = false;
            const bool usable = area.x1 < area.x2 && area.y1 < area.y2;
            if (!usable) {
                s.textEnd = true;  // an area without room shows nothing
            } else if (code >= 68 && code <= 70) {
                Dispatch32(code);
            } else if (code == 66 || code == 67 || code == 71 || code == 72 || code == 75 || code == 76) {
                s.lineWidth = 0;
                s.textPosition = 0;
                Dispatch32(code);
            } else {
                FillPage32();
                // A line wider than the area overrides the item's effect with 80 or 81, chosen by
                // the third attribute, and clears the flags.
                if (s.lineWidth > area.width()) {
                    code = s.attribute[2] < 9 ? 80 : 81;
                    flags = 0;
                }
                if (code == 62) {
                    // The generator is reseeded from the clock before each random pick.
                    host_.random().seed(static_cast<uint64_t>(host_.clock().nowMs()));
                    code = kRandomEffects32[host_.random().below(44)];
                }
                Dispatch32(code);
            }
            if (allRun && s.textEnd) loop = false;
            // Each pause unit is one PlayerWait32(800), skipped while capturing.
            for (int p = 0; p < pause && !stop; ++p) PlayerWait32(800);
            if (stop) {
                // A stop blanks the planes and presents an empty frame, then leaves stop set so
                // the message loop ends too.
                ClearPlayerPlanes32();
                stop = false;
                RenderPlayerFrame32();
                stop = true;
                return;
            }
        }
    }
}

void MessagePlayer32::PlayImageMessage32() {
    const size_t p = messagePosition;
    // The picture's area comes from block bytes 6 (rows) and 7 (columns, 0 meaning 256), clipped
    // to the sign.
    area = {0, 0, std::min<int>(blockAt(6), h_), blockAt(7) == 0 ? 256 : blockAt(7)};
    area.y2 = std::min(area.y2, w_);
    ClearPageArea32();
    const int top = blockAt(p + 2), left = blockAt(p + 3), bottom = blockAt(p + 4);
    const int right = blockAt(p + 5) == 0 ? 256 : blockAt(p + 5);
    const bool colour = blockAt(p + 6) != 0;
    size_t q = p + 7;
    // The picture is stored band by band with columns from right to left: one Color1 byte per
    // column, plus a Color2 byte when byte 6 of the message is non-zero. Bytes for columns outside
    // the sign are still consumed.
    for (int b = top / 8; b < bottom / 8; ++b)
        for (int c = right - 1; c >= left; --c) {
            const uint8_t a = blockAt(q++);
            const uint8_t z = colour ? blockAt(q++) : 0;
            if (b < page.bands && c < w_) {
                page.at(0, b, c) = a;
                page.at(1, b, c) = z;
            }
        }
    itemTableOffset = q;  // the item table follows the picture
    const size_t table = q;
    int count = 0;
    while (count < 4 && blockAt(table + 8 * count) != 255) ++count;
    const int repeat = blockAt(table + 32) == 0 ? 256 : blockAt(table + 32);
    const int pause = blockAt(table + 33);
    // Unlike runItems, no text is laid out here; only codes 1..55 with a usable area are played.
    for (int rep = 0; rep < repeat; ++rep) {
        for (int i = 0; i < count; ++i) {
            const size_t it = table + 8 * i;
            int code = blockAt(it);
            flags = blockAt(it + 1);
            area = {blockAt(it + 2), blockAt(it + 3), std::min<int>(blockAt(it + 4), h_),
                    std::min(blockAt(it + 5) == 0 ? 256 : blockAt(it + 5), w_)};
            graphic = blockAt(it + 6);
            if (code == 62) {
                host_.random().seed(static_cast<uint64_t>(host_.clock().nowMs()));
                code = kRandomEffects32[host_.random().below(44)];
            }
            if (code >= 1 && code <= 55 && area.x1 < area.x2 && area.y1 < area.y2) Dispatch32(code);
            for (int k = 0; k < pause && !stop; ++k) PlayerWait32(800);
            if (stop) {
                ClearPlayerPlanes32();
                stop = false;
                RenderPlayerFrame32();
                stop = true;
            }
        }
        if (stop) break;
    }
}

// Plays at least one message, each as a preview line that follows the caret, until a stop or the
// end of the block.
void MessagePlayer32::PlayPreviewBlock32(int caretIndex) {
    done = false;
    messagePosition = 40;
    const int messages = std::max<int>(1, blockAt(1));
    for (int m = 0; m < messages && !stop && messagePosition < block_.size(); ++m) {
        FillPreviewLine32(caretIndex);
        messagePosition = itemTableOffset + 34;
    }
    done = true;
}

void MessagePlayer32::DrawStaticPreview32(std::vector<uint32_t>& strip) const {
    constexpr int kW = 766, kH = 33;
    // The strip is 766 by 33 pixels; its first row stays dark.
    strip.assign(static_cast<size_t>(kW) * kH, 0);
    const uint32_t lit[4] = {0, colours[0], colours[1], colours[2]};
    // Layout column previewOffset+i goes to strip column 765-i, so the strip reads mirrored and
    // its column 0 stays dark; bit j of a layout word lights row j+1.
    for (int i = 0; i <= 764; ++i) {
        const size_t col = static_cast<size_t>(i) + layout.previewOffset;
        const uint32_t a = col < layout.c1.size() ? layout.c1[col] : 0;
        const uint32_t b = col < layout.c2.size() ? layout.c2[col] : 0;
        for (int j = 0; j < 32; ++j)
            strip[static_cast<size_t>(j + 1) * kW + (765 - i)] = lit[(a >> j & 1) | (b >> j & 1) << 1];
    }
}

}  // namespace ledshow
