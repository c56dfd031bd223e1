/*
 * Loads an SWF movie from its bytes. It checks the signature, reads the body (stored, zlib or
 * LZMA), takes the stage rectangle, frame rate and frame count, then has MovieParser walk the
 * tags. Definition tags fill the dictionary: each id keeps a list of entries tagged with the root
 * frame where they appeared. Control tags become per-frame lists of PlaceOps for the root timeline
 * or a sprite's timeline. Timeline::at rebuilds any frame by replaying those ops from a kept
 * snapshot, with snapshots drawn from one budget shared by all timelines. Bitmaps decode only when
 * asked for and are kept in a budgeted cache.
 */
#include "platform/SwfMovie.h"

#include <lzma.h>

#include "platform/Bytes.h"
#include "platform/FileBytes.h"
#include "platform/SwfBits.h"
#include "platform/SwfDictionary.h"

namespace ledshow {

using namespace swf;

namespace {

// Codes as they sit in the upper ten bits of a tag header; any code not listed here falls to the
// default branches of control and define and is skipped.
enum Tag : uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kDefineBits = 6,
    kDefineButton = 7,
    kJpegTables = 8,
    kSetBackgroundColor = 9,
    kDefineFont = 10,
    kDefineText = 11,
    kDoAction = 12,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineButton2 = 34,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineSprite = 39,
    kDefineMorphShape = 46,
    kDefineFont2 = 48,
    kDoInitAction = 59,
    kDefineVideoStream = 60,
    kVideoFrame = 61,
    kPlaceObject3 = 70,
    kDoAbcOld = 72,
    kDefineFont3 = 75,
    kDoAbc = 82,
    kDefineShape4 = 83,
    kDefineMorphShape2 = 84,
    kDefineBitsJpeg4 = 90,
};

// A movie of 128 MB could pack some hundred million tiny records; these bound what they cost.
constexpr size_t kMaxMovieEdges = 8'000'000;  // shape records, styles and glyphs
// Counts place and remove ops of every timeline plus every button record, across the whole movie.
constexpr size_t kMaxPlacements = 2'000'000;

// Rounds down to whole mebibytes: 3'000'000 bytes gives "2 MB".
std::string sizeText(uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

// The body after the 8-byte header, inflated where the file is compressed. Never more than the
// header's length nor kMaxInflatedBytes; a stream that breaks off leaves what came before it.
bool readBody(std::span<const uint8_t> file, std::vector<uint8_t>& body, std::string& error) {
    // Little-endian length of the whole movie once inflated, header included; load has already
    // checked that the file holds at least 8 bytes.
    const uint32_t total = getLe32(&file[4]);
    if (total < 8) {
        error = "The movie's header gives a length of " + std::to_string(total) + " bytes.";
        return false;
    }
    // The body length the header promises: a total of 1000 gives 992.
    const size_t want = total - 8;
    if (file[0] != 'F' && want > kMaxInflatedBytes) {
        error = "The movie declares " + sizeText(total) + ", more than the " + sizeText(kMaxInflatedBytes) +
                " a movie may hold.";
        return false;
    }
    const auto packed = file.subspan(8);
    if (file[0] == 'F') {
        // A file shorter than its header claims gives just the bytes present; a longer one is cut
        // to want.
        body.assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(std::min(want, packed.size())));
        return true;
    }
    if (file[0] == 'C') {
        // The result is not checked here; load decides from the tags, the End tag and the body's
        // length whether the movie came through whole.
        inflateZlib(packed, want, body);
        return true;
    }
    // ZWS: compressed length, the 5 LZMA property bytes, then the raw stream. liblzma reads it as a
    // .lzma stream once a header with the known unpacked length is put in front.
    if (packed.size() < 9) {
        error = "The movie's compressed header is cut off.";
        return false;
    }
    // A .lzma header is 13 bytes: the 5 property bytes, taken from packed[4..8] after the 4-byte
    // compressed length, then the unpacked size.
    std::vector<uint8_t> head(13);
    std::copy(packed.begin() + 4, packed.begin() + 9, head.begin());
    // Writes want as 8 little-endian bytes: for want 992 (0x3E0), head[5] is 0xE0, head[6] is 0x03
    // and the rest are zero.
    for (int i = 0; i < 8; ++i) head[5 + i] = static_cast<uint8_t>(static_cast<uint64_t>(want) >> (8 * i));
    lzma_stream z = LZMA_STREAM_INIT;
    // The decoder refuses streams whose settings need more than 256 MB, which comes back as
    // LZMA_MEMLIMIT_ERROR and is reported below.
    if (lzma_alone_decoder(&z, 256u * 1024 * 1024) != LZMA_OK) {
        error = "The LZMA decoder cannot start.";
        return false;
    }
    // One 64 KiB output buffer, reused by each lzma_code call; what each call writes is appended
    // to body at once.
    uint8_t chunk[65536];
    // Feeds one input span and pulls output until the decoder stops returning LZMA_OK or body
    // reaches want; each call may write at most want minus what body holds, so body never grows
    // past want.
    auto run = [&](std::span<const uint8_t> in, lzma_action action) {
        z.next_in = in.data();
        z.avail_in = in.size();
        lzma_ret rc = LZMA_OK;
        while (rc == LZMA_OK && body.size() < want) {
            z.next_out = chunk;
            z.avail_out = std::min(sizeof chunk, want - body.size());
            rc = lzma_code(&z, action);
            body.insert(body.end(), chunk, z.next_out);
            // All input taken and nothing produced means the decoder needs more input, so the loop
            // hands control back for the next span.
            if (rc == LZMA_OK && z.avail_in == 0 && z.next_out == chunk) break;
        }
        return rc;
    };
    lzma_ret rc = run(head, LZMA_RUN);
    // The raw stream starts after the 4 length bytes and the 5 property bytes.
    if (rc == LZMA_OK) rc = run(packed.subspan(9), LZMA_RUN);
    // If the input ran dry short of want, LZMA_FINISH lets the decoder flush what it still holds;
    // its return code is dropped, so a cut stream keeps its decoded prefix.
    if (rc == LZMA_OK && body.size() < want) run({}, LZMA_FINISH);
    lzma_end(&z);
    // Only settings or memory errors fail the load; stream end, data errors and cut input all
    // return true with the body gathered so far.
    if (rc == LZMA_MEMLIMIT_ERROR || rc == LZMA_OPTIONS_ERROR) {
        error = "The movie's LZMA settings cannot be read.";
        return false;
    }
    return true;
}

}  // namespace

// Frames are reached by stepping forward one at a time. For example, with snapshots at 0, 16 and
// 32, current_ 20 and n 40, it restores 32 and steps 33 to 40. With n 25 it steps on from 20,
// since 20 is past the snapshot at 16. With n 10 it restores 0 and steps 1 to 10.
const DisplayList& Timeline::at(int n) {
    if (n < 0 || n >= static_cast<int>(frames.size())) {
        static const DisplayList empty;
        return empty;
    }
    if (n == current_) return state_;
    // A request for the very next frame skips the snapshot lookup.
    if (n < current_ || n > current_ + 1) {
        // Start from the nearest kept state, unless the frame now shown is nearer.
        const auto it = saved_.upper_bound(n);
        // best is the greatest kept frame at or below n, or -1 when there is none; -1 means replay
        // from an empty list starting at frame 0.
        const int best = it == saved_.begin() ? -1 : std::prev(it)->first;
        // The list shown must be replaced when it lies past n, since ops cannot be undone, or when
        // a snapshot lies between it and n.
        if (current_ > n || current_ < best) {
            if (best >= 0) {
                state_ = std::prev(it)->second;
            } else {
                state_.clear();
            }
            current_ = best;
        }
    }
    while (current_ < n) step(current_ + 1);
    return state_;
}

// Applies frame n's ops in order to the list of frame n - 1, so it is only called with n equal to
// current_ + 1.
void Timeline::step(int n) {
    for (const PlaceOp& op : frames[n]) {
        if (op.remove) {
            state_.erase(op.depth);
            continue;
        }
        auto it = state_.find(op.depth);
        // A plain place, or a move onto an empty depth, builds a fresh placement. Such an op
        // without a character is dropped, as there is nothing to show.
        if (it == state_.end() || !op.move) {
            if (!op.hasChar) continue;
            Placement p;
            p.placedFrame = static_cast<uint32_t>(n);
            it = state_.insert_or_assign(op.depth, p).first;
        }
        Placement& p = it->second;
        // The start frame is reset only on a fresh place or a change of character, so moving the
        // same character keeps the frame it was first placed.
        if (op.hasChar && (p.charId != op.charId || !op.move)) p.charId = op.charId, p.placedFrame = static_cast<uint32_t>(n);
        if (op.hasMatrix) p.matrix = op.matrix;
        if (op.hasCx) p.cx = op.cx;
        if (op.hasRatio) p.ratio = op.ratio;
        if (op.hasClip) p.clipDepth = op.clipDepth;
    }
    current_ = n;
    // A kept state costs its entries and one more for itself, so empty states count too.
    const size_t cost = state_.size() + 1;
    // Snapshots are taken only at every 16th frame, once each, and only while the shared budget
    // has room. With cap 100 and 95 used, a 4-entry state costs 5 and is kept, while a 5-entry
    // state costs 6 and is not.
    if (n % 16 == 0 && budget && !saved_.count(n) && budget->used + cost <= budget->cap) {
        saved_.emplace(n, state_);
        budget->used += cost;
    }
}

// Reads the tags of the movie (and of its sprites) into the dictionary and the timelines.
struct MovieParser {
    SwfMovie& movie;
    SwfMovie::Dictionary& dict;
    // ShowFrame tags seen so far on the root; new definitions are tagged with it, and VideoFrame
    // looks ids up as of it.
    int rootFrame = 0;
    // Set only by the root timeline's End tag, never by a sprite's.
    bool sawEnd = false;
    // Running totals over the root and every sprite, checked against kMaxMovieEdges and
    // kMaxPlacements.
    size_t edges = 0, placements = 0;
    std::string refusal;  // why the movie stops early, where it is not damage

    // Shape records, styles and glyphs of the whole movie, against their cap.
    bool countEdges(const ShapeData& s) {
        // Text records add to the same total in text, one more than their glyph count.
        edges += s.ops.size() + s.fills.size() + s.lines.size();
        return edges <= kMaxMovieEdges;
    }

    // Each definition counts against kMaxCharacters, repeats included; a repeated id appends
    // another entry tagged with the current root frame instead of replacing the earlier one.
    bool addCharacter(uint16_t id, Character::Kind kind, uint32_t index) {
        if (dict.definitions >= kMaxCharacters) return false;
        ++dict.definitions;
        dict.byId[id].push_back({kind, index, rootFrame});
        return true;
    }

    // Version 1 holds character, depth, matrix and, if bytes remain, a colour transform. Versions
    // 2 and 3 read flag bytes and then only the fields they mark, in order, skipping names.
    // Anything after the clip depth is left unread, since each tag has its own reader.
    static bool readPlace(BitReader& in, int version, PlaceOp& op, bool& scripts) {
        if (version == 1) {
            op.hasChar = op.hasMatrix = true;
            op.charId = in.u16();
            op.depth = in.u16();
            op.matrix = in.matrix();
            if (!in.atEnd()) op.hasCx = true, op.cx = in.cxform(false);
            return in.ok();
        }
        const uint8_t f = in.u8();
        const uint8_t f2 = version == 3 ? in.u8() : 0;
        op.move = f & 1;
        op.hasChar = f & 2;
        op.hasMatrix = f & 4;
        op.hasCx = f & 8;
        op.hasRatio = f & 16;
        op.hasClip = f & 64;
        op.depth = in.u16();
        if (version == 3 && ((f2 & 8) || ((f2 & 16) && op.hasChar))) in.string();
        if (op.hasChar) op.charId = in.u16();
        if (op.hasMatrix) op.matrix = in.matrix();
        if (op.hasCx) op.cx = in.cxform(true);
        if (op.hasRatio) op.ratio = in.u16();
        if (f & 32) in.string();
        if (op.hasClip) op.clipDepth = in.u16();
        if (f & 128) scripts = true;  // clip actions; filters, blend modes and the rest are not drawn
        return in.ok();
    }

    // One control tag of a timeline; false when it is damaged.
    bool control(uint16_t code, BitReader& in, std::vector<PlaceOp>& ops) {
        PlaceOp op;
        switch (code) {
            case kPlaceObject:
            case kPlaceObject2:
            case kPlaceObject3:
                if (!readPlace(in, code == kPlaceObject ? 1 : code == kPlaceObject2 ? 2 : 3, op, movie.hasScripts_))
                    return false;
                ops.push_back(op);
                return ++placements <= kMaxPlacements;
            case kRemoveObject:
                // The older remove tag carries a character id before the depth; it is read and
                // dropped, so both forms give just the depth.
                in.u16();
                [[fallthrough]];
            case kRemoveObject2:
                op.remove = true;
                op.depth = in.u16();
                ops.push_back(op);
                return in.ok() && ++placements <= kMaxPlacements;
            case kDoAction:
            case kDoInitAction:
            case kDoAbc:
            case kDoAbcOld:
                movie.hasScripts_ = true;
                return true;
            default:
                return true;  // sound, labels, filters and the like: nothing to draw
        }
    }

    // Tags up to End or the end of `in`. Root: definitions too. False when a tag is damaged; the
    // timeline then holds the frames completed before it.
    bool tags(BitReader& in, Timeline& timeline, bool root) {
        // Ops gathered since the last ShowFrame; each ShowFrame moves them into a new frame.
        std::vector<PlaceOp> pending;
        while (!in.atEnd()) {
            // The header packs a 10-bit code and a 6-bit length; a length of 0x3F means a 32-bit
            // length follows. For example, 0x0040 is code 1 (ShowFrame) with length 0, and 0x013F
            // is code 4 with a long length.
            const uint16_t head = in.u16();
            const uint16_t code = head >> 6;
            size_t len = head & 0x3F;
            if (len == 0x3F) len = in.u32();
            if (!in.ok() || len > in.remaining()) return false;
            // Each tag is parsed from its own reader over its len bytes, apart from the reader of
            // the timeline.
            BitReader body = in.sub(len);
            if (code == kEnd) {
                // Only the root's End marks the movie as complete; a sprite's End just ends the
                // sprite.
                sawEnd = sawEnd || root;
                break;
            }
            if (code == kShowFrame) {
                // Past kMaxFrames the remaining tags are dropped, yet this counts as success, so
                // the movie is not reported as damaged.
                if (static_cast<int>(timeline.frames.size()) >= kMaxFrames) return true;
                timeline.frames.push_back(std::move(pending));
                pending.clear();
                if (root) ++rootFrame;
                continue;
            }
            // Every tag goes to control, and root tags then also go to define; the two read
            // disjoint codes, so a body is never read twice. Definitions inside sprites are
            // skipped.
            if (!control(code, body, pending)) return false;
            if (root && !define(code, body)) return false;
        }
        // A sprite's last placements count as a frame even without their ShowFrame.
        if (!root && !pending.empty() && static_cast<int>(timeline.frames.size()) < kMaxFrames)
            timeline.frames.push_back(std::move(pending));
        return true;
    }

    bool define(uint16_t code, BitReader& in) {
        switch (code) {
            case kSetBackgroundColor:
                movie.background_ = in.rgb();
                return in.ok();
            case kDefineShape:
            case kDefineShape2:
            case kDefineShape3:
            case kDefineShape4:
                return shape(in, code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : code == kDefineShape3 ? 3 : 4);
            case kDefineMorphShape:
            case kDefineMorphShape2: {
                // Both the start and the end shape count against the edge cap.
                const uint16_t id = in.u16();
                MorphChar m;
                if (!readMorphShape(in, code == kDefineMorphShape ? 1 : 2, m.data)) return false;
                if (!countEdges(m.data.start) || !countEdges(m.data.finish)) return false;
                dict.morphs.push_back(std::move(m));
                return addCharacter(id, Character::Morph, static_cast<uint32_t>(dict.morphs.size() - 1));
            }
            case kDefineSprite: {
                // The sprite's tags are read with root false, so its own definitions are skipped.
                // Its snapshots draw on the movie's shared budget, and a damaged sprite fails the
                // root tag that holds it.
                const uint16_t id = in.u16();
                in.u16();  // the frame count it claims
                SpriteChar s;
                s.timeline.budget = &movie.savedStates_;
                if (!in.ok() || !tags(in, s.timeline, false)) return false;
                dict.sprites.push_back(std::move(s));
                return addCharacter(id, Character::Sprite, static_cast<uint32_t>(dict.sprites.size() - 1));
            }
            case kDefineButton:
            case kDefineButton2:
                return button(in, code == kDefineButton ? 1 : 2);
            case kDefineFont:
                return font1(in);
            case kDefineFont2:
            case kDefineFont3:
                return font2(in, code == kDefineFont3);
            case kDefineText:
            case kDefineText2:
                return text(in, code == kDefineText2);
            case kJpegTables:
                // Kept for later DefineBits tags, each of which takes the tables seen most
                // recently before it.
                dict.jpegTables = in.rest();
                return true;
            case kDefineBits:
            case kDefineBitsJpeg2:
            case kDefineBitsJpeg3:
            case kDefineBitsJpeg4: {
                const uint16_t id = in.u16();
                BitmapSource src;
                if (code == kDefineBits) src.tables = dict.jpegTables;
                if (code == kDefineBitsJpeg3 || code == kDefineBitsJpeg4) {
                    // alphaAt is the image's byte count, and the alpha data follows it: with
                    // alphaAt 5000 and 6000 bytes left, the image takes 5000 and alpha 1000.
                    const uint32_t alphaAt = in.u32();
                    if (code == kDefineBitsJpeg4) in.u16();  // deblocking
                    if (!in.ok() || alphaAt > in.remaining()) return false;
                    src.image = in.bytes(alphaAt);
                    src.alpha = in.rest();
                } else {
                    src.image = in.rest();
                }
                return bitmap(id, src);
            }
            case kDefineBitsLossless:
            case kDefineBitsLossless2: {
                const uint16_t id = in.u16();
                BitmapSource src;
                src.kind = BitmapSource::Lossless;
                src.version = code == kDefineBitsLossless ? 1 : 2;
                src.format = in.u8();
                src.width = in.u16();
                src.height = in.u16();
                // Format 3 has a colour table stored as count minus one, so 255 means 256 entries.
                // Only formats 3, 5 and, in version 1, 4 are accepted; any other is treated as
                // damage.
                if (src.format == 3) src.tableSize = in.u8() + 1;
                src.image = in.rest();
                if (src.format < 3 || src.format > 5 || (src.format == 4 && src.version == 2)) return false;
                return bitmap(id, src);
            }
            case kDefineVideoStream: {
                const uint16_t id = in.u16();
                auto v = std::make_unique<VideoChar>();
                in.u16();  // the frame count it claims
                v->width = in.u16();
                v->height = in.u16();
                v->smooth = (in.u8() & 1) != 0;
                v->codec = in.u8();
                if (!in.ok()) return false;
                // Each stream gets its own decoder, built from its codec and size.
                v->decoder = std::make_unique<VideoDecoder>(v->codec, v->width, v->height);
                dict.videos.push_back(std::move(v));
                return addCharacter(id, Character::Video, static_cast<uint32_t>(dict.videos.size() - 1));
            }
            case kVideoFrame: {
                const uint16_t id = in.u16();
                const uint16_t n = in.u16();
                // An unknown id, or one that is not a video, makes the frame data skipped, not a
                // damaged tag.
                const Character* c = dict.find(id, rootFrame);
                if (!in.ok()) return false;
                if (c && c->kind == Character::Video) dict.videos[c->index]->frames[n] = in.rest();
                return true;
            }
            default:
                return true;
        }
    }

    bool shape(BitReader& in, int version) {
        const uint16_t id = in.u16();
        // The bounds are read past. Version 4 adds edge bounds and a flag byte, of which only the
        // bit of value 4 is used, for winding fill.
        in.rect();
        ShapeChar s;
        if (version == 4) {
            in.rect();
            s.data.winding = (in.u8() & 4) != 0;
        }
        if (!in.ok() || !readShapeWithStyle(in, version, s.data) || !countEdges(s.data)) return false;
        dict.shapes.push_back(std::move(s));
        return addCharacter(id, Character::Shape, static_cast<uint32_t>(dict.shapes.size() - 1));
    }

    bool bitmap(uint16_t id, const BitmapSource& src) {
        int w = 0, h = 0;
        // A bitmap whose header asks for more than we decode ends the movie there.
        if (bitmapSize(src, w, h) && (w < 0 || h < 0 || int64_t(w) * h > kMaxBitmapPixels)) {
            refusal = "a picture in it is larger than 16 million pixels";
            return false;
        }
        dict.bitmaps.push_back({src, false});
        return addCharacter(id, Character::Bitmap, static_cast<uint32_t>(dict.bitmaps.size() - 1));
    }

    // Skips a filter list by its type bytes. Types 4 and 7 take colours times 5 plus 19 bytes (3
    // colours: 34), and type 5 takes 8 + cols*rows*4 + 5 (3 by 3: 49). Others take their size from
    // the table, and types above 7 fail the reader.
    static void skipFilters(BitReader& in) {
        const int n = in.u8();
        for (int i = 0; i < n && in.ok(); ++i) {
            const uint8_t type = in.u8();
            static const size_t fixed[] = {23, 9, 15, 27, 0, 0, 80, 0};
            if (type > 7) return in.fail();
            if (type == 4 || type == 7) {
                const size_t colors = in.u8();
                in.bytes(colors * 5 + 19);
            } else if (type == 5) {
                const size_t cols = in.u8(), rows = in.u8();
                in.bytes(8 + cols * rows * 4 + 5);
            } else {
                in.bytes(fixed[type]);
            }
        }
    }

    // Records run up to a zero flag byte. Every record counts as a placement, but only those with
    // flag bit 1 are kept, in up. Version 2 records add a colour transform and optional extra
    // fields, which are skipped.
    bool button(BitReader& in, int version) {
        const uint16_t id = in.u16();
        if (version == 2) {
            in.u8();
            in.u16();
        }
        ButtonChar b;
        while (in.ok()) {
            const uint8_t flags = in.u8();
            if (flags == 0) break;
            PlaceOp op;
            op.hasChar = op.hasMatrix = true;
            op.charId = in.u16();
            op.depth = in.u16();
            op.matrix = in.matrix();
            if (version == 2) {
                op.hasCx = true;
                op.cx = in.cxform(true);
                if (flags & 16) skipFilters(in);
                if (flags & 32) in.u8();
            }
            if (flags & 1) b.up.push_back(op);
            if (++placements > kMaxPlacements) return false;
        }
        if (!in.ok()) return false;
        dict.buttons.push_back(std::move(b));
        return addCharacter(id, Character::Button, static_cast<uint32_t>(dict.buttons.size() - 1));
    }

    // Glyph i spans offsets[i] .. offsets[i + 1] of the table that starts at `table`.
    bool glyphs(std::span<const uint8_t> table, const std::vector<uint32_t>& offsets, size_t end, FontChar& f) {
        // The last glyph runs to `end`: offsets {8, 20, 35} with end 50 give 8..20, 20..35 and
        // 35..50. A broken glyph is kept as an empty shape so later glyph indices still line up.
        for (size_t i = 0; i < offsets.size(); ++i) {
            const size_t from = offsets[i], to = i + 1 < offsets.size() ? offsets[i + 1] : end;
            if (from > to || to > table.size()) return false;
            BitReader g(table.subspan(from, to - from));
            ShapeData s;
            if (!readGlyphShape(g, s)) s.ops.clear();  // a broken glyph draws as nothing
            if (!countEdges(s)) return false;
            f.glyphs.push_back(std::move(s));
        }
        return true;
    }

    // Offsets are u16 values from the table's start, and the first one also marks where the offset
    // list ends, so there are first / 2 glyphs: first 6 gives 3. A first of 0 gives no glyphs.
    bool font1(BitReader& in) {
        const uint16_t id = in.u16();
        const auto table = in.rest();
        if (!in.ok()) return false;
        BitReader t(table);
        const uint16_t first = t.u16();
        std::vector<uint32_t> offsets{first};
        for (size_t i = 1; i < first / 2u && t.ok(); ++i) offsets.push_back(t.u16());
        FontChar f;
        if (first == 0) offsets.clear();
        if (!t.ok() || !glyphs(table, offsets, table.size(), f)) return false;
        dict.fonts.push_back(std::move(f));
        return addCharacter(id, Character::Font, static_cast<uint32_t>(dict.fonts.size() - 1));
    }

    // Skips the language byte and the length-prefixed name. Offsets take 4 bytes when flag 8 is
    // set and 2 otherwise. The code-table offset after them ends the last glyph, and a count of 0
    // reads none of it.
    bool font2(BitReader& in, bool font3) {
        const uint16_t id = in.u16();
        const uint8_t flags = in.u8();
        in.u8();  // language
        in.bytes(in.u8());
        const uint16_t count = in.u16();
        const bool wide = flags & 8;
        const auto table = in.rest();
        if (!in.ok()) return false;
        BitReader t(table);
        std::vector<uint32_t> offsets;
        for (uint16_t i = 0; i < count && t.ok(); ++i) offsets.push_back(wide ? t.u32() : t.u16());
        const uint32_t codeTable = count ? (wide ? t.u32() : t.u16()) : 0;
        FontChar f;
        f.em = font3 ? 20480 : 1024;
        if (!t.ok() || !glyphs(table, offsets, std::min<size_t>(codeTable, table.size()), f)) return false;
        dict.fonts.push_back(std::move(f));
        return addCharacter(id, Character::Font, static_cast<uint32_t>(dict.fonts.size() - 1));
    }

    // Each record inherits font, colour, position and height from the one before, changing only
    // the fields its flags mark. x adds up the advances: from 100 with advances 30 and 25, glyphs
    // sit at 100 and 130, and the next record starts at 155.
    bool text(BitReader& in, bool alpha) {
        const uint16_t id = in.u16();
        in.rect();
        TextChar t;
        t.matrix = in.matrix();
        const int glyphBits = in.u8(), advanceBits = in.u8();
        TextChar::Run style;
        while (in.ok()) {
            const uint8_t flags = in.u8();
            if (flags == 0) break;
            TextChar::Run run = style;
            run.glyphs.clear();
            if (flags & 8) run.font = in.u16();
            if (flags & 4) run.color = alpha ? in.rgba() : in.rgb();
            if (flags & 1) run.x = in.s16();
            if (flags & 2) run.y = in.s16();
            if (flags & 8) run.height = in.u16();
            const int n = in.u8();
            double x = run.x;
            edges += static_cast<size_t>(n) + 1;
            if (edges > kMaxMovieEdges) return false;
            for (int i = 0; i < n && in.ok(); ++i) {
                const auto glyph = static_cast<uint16_t>(in.ub(glyphBits));
                run.glyphs.push_back({glyph, x});
                x += in.sb(advanceBits);
            }
            // Glyph entries are packed in bits, so the next record's flag byte starts on a byte
            // boundary.
            in.align();
            style = run;
            style.x = x;  // the next run goes on where this one ended
            t.runs.push_back(std::move(run));
        }
        if (!in.ok()) return false;
        dict.texts.push_back(std::move(t));
        return addCharacter(id, Character::Text, static_cast<uint32_t>(dict.texts.size() - 1));
    }
};

SwfMovie::SwfMovie() : dict_(std::make_unique<Dictionary>()) {}
SwfMovie::~SwfMovie() = default;

// A movie is returned only when frames were read. Damage or a refusal after some frames gives a
// warning, and the frames before it are kept.
SwfLoadResult SwfMovie::load(std::span<const uint8_t> file) {
    SwfLoadResult r;
    // The first three bytes must be F, C or Z followed by WS; byte 3 is the version.
    if (file.size() < 8 || (file[0] != 'F' && file[0] != 'C' && file[0] != 'Z') || file[1] != 'W' || file[2] != 'S') {
        r.error = "The file is not an SWF movie.";
        return r;
    }
    std::unique_ptr<SwfMovie> m(new SwfMovie());
    m->version_ = file[3];
    if (!readBody(file, m->data_, r.error)) return r;
    BitReader in(m->data_);
    const BitReader::Rect stage = in.rect();
    const uint16_t rate = in.u16();
    // Kept only as declared; the frames shown come from ShowFrame tags.
    m->declaredFrames_ = in.u16();
    if (!in.ok()) {
        r.error = "The movie's header is cut off.";
        return r;
    }
    m->stage_ = {stage.xmin, stage.xmax, stage.ymin, stage.ymax};
    if (m->stage_.width() <= 0 || m->stage_.height() <= 0) {
        r.error = "The movie's stage is empty.";
        return r;
    }
    // The rate is 8.8 fixed point: 0x1800 gives 24.0 frames a second.
    m->frameRate_ = rate / 256.0;
    // The root and every sprite timeline share savedStates_ as their one snapshot budget.
    m->root_.budget = &m->savedStates_;
    MovieParser parser{*m, *m->dict_};
    // Without its End tag a body shorter than the header says is cut short, even where its frames
    // all came through. (Writers on a pipe leave a made-up length in the header.)
    const bool whole = parser.tags(in, m->root_, true) && (parser.sawEnd || m->data_.size() + 8 >= getLe32(&file[4]));
    if (m->root_.frames.empty()) {
        r.error = whole                    ? "The movie holds no frames."
                  : parser.refusal.empty() ? "The movie is damaged before its first frame."
                                           : "The movie cannot be read: " + parser.refusal + ".";
        return r;
    }
    if (!whole) {
        const std::string frames = std::to_string(m->root_.frames.size());
        r.warning =
            (parser.refusal.empty() ? "The movie is damaged after frame " + frames
                                    : "The movie is cut after frame " + frames + ": " + parser.refusal) +
            "; the frames before it are shown.";
    }
    // Builds frame 0's display list so that a loaded movie is ready to show.
    m->root_.at(0);
    r.movie = std::move(m);
    return r;
}

SwfLoadResult SwfMovie::loadFile(const std::string& path) {
    // A compressed movie never needs more file bytes than its inflated limit.
    FileBytes file = readFileBytes(path, kMaxInflatedBytes + 8, "the SWF file");
    if (!file.ok()) {
        SwfLoadResult r;
        r.error = file.error;
        return r;
    }
    SwfLoadResult r = load(file.bytes);
    // The path goes before each message so the user can tell which file it concerns.
    if (!r.error.empty()) r.error = "\"" + path + "\": " + r.error;
    if (!r.warning.empty()) r.warning = "\"" + path + "\": " + r.warning;
    return r;
}

// Requests outside the root's frames are ignored; current_ is also the frame at which bitmap ids
// are looked up.
void SwfMovie::gotoFrame(int n) {
    if (n < 0 || n >= frameCount()) return;
    root_.at(n);
    current_ = n;
}

// Memory held by the two caches, decoded bitmaps and geometry.
size_t SwfMovie::keptBytes() const {
    return dict_->decoded.bytes() + dict_->geometries.bytes();
}

void SwfMovie::setKeptBudgets(size_t bitmapBytes, size_t geometryBytes) {
    dict_->decoded.setBudget(bitmapBytes);
    dict_->geometries.setBudget(geometryBytes);
}

// Pixels a decode would cost now, or 0 when none is needed: unknown id, not a bitmap, failed
// before, already cached or unreadable size. Negative sides count as 0.
size_t SwfMovie::bitmapDecodePixels(uint16_t id) {
    const Character* c = dict_->find(id, current_);
    if (!c || c->kind != Character::Bitmap) return 0;
    const BitmapChar& b = dict_->bitmaps[c->index];
    int width = 0, height = 0;
    if (b.failed || dict_->decoded.find(c->index) || !bitmapSize(b.source, width, height)) return 0;
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

// Looks the id up as of the current frame. The cache is keyed by bitmap index, not by id, so
// redefinitions of an id are decoded separately. A failed decode is marked so it is never tried
// again.
BitmapPtr SwfMovie::bitmap(uint16_t id) {
    const Character* c = dict_->find(id, current_);
    if (!c || c->kind != Character::Bitmap) return nullptr;
    BitmapChar& b = dict_->bitmaps[c->index];
    if (b.failed) return nullptr;
    if (const BitmapPtr* kept = dict_->decoded.find(c->index)) return *kept;
    std::string error;
    BitmapPtr decoded = decodeBitmap(b.source, error);
    if (!decoded) {
        b.failed = true;
        return nullptr;
    }
    // The decoded bitmaps stay within their budget: the ones used longest ago are dropped.
    dict_->decoded.insert(c->index, BitmapPtr(decoded), decoded->argb.size() * 4);
    return decoded;
}

}  // namespace ledshow
