#include "platform/GifAnimation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/FileBytes.h"

namespace ledshow {
namespace {

struct Reader {
    std::span<const uint8_t> data;
    size_t pos = 0;
    bool ranShort = false;  // a read asked for more than the file had left
};

int readBytes(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const size_t want = n < 0 ? 0 : static_cast<size_t>(n);
    const size_t k = std::min(want, r->data.size() - r->pos);
    if (k) std::memcpy(out, r->data.data() + r->pos, k);
    r->pos += k;
    if (k < want) r->ranShort = true;
    return static_cast<int>(k);
}

struct CloseGif {
    void operator()(GifFileType* g) const {
        int ignored = 0;
        DGifCloseFile(g, &ignored);
    }
};
using GifHandle = std::unique_ptr<GifFileType, CloseGif>;

// giflib's error codes in the words of the message the user reads.
std::string reasonOf(int code) {
    switch (code) {
        case D_GIF_ERR_READ_FAILED:
        case D_GIF_ERR_EOF_TOO_SOON: return "the file ends too early";
        case D_GIF_ERR_NOT_GIF_FILE: return "not a GIF file";
        case D_GIF_ERR_NO_SCRN_DSCR: return "no screen description";
        case D_GIF_ERR_NO_IMAG_DSCR: return "no picture description";
        case D_GIF_ERR_NO_COLOR_MAP: return "no colour table";
        case D_GIF_ERR_WRONG_RECORD: return "an unknown record";
        case D_GIF_ERR_DATA_TOO_BIG: return "more picture data than the frame holds";
        case D_GIF_ERR_NOT_ENOUGH_MEM: return "not enough memory";
        case D_GIF_ERR_IMAGE_DEFECT: return "damaged picture data";
        default: break;
    }
    const char* s = GifErrorString(code);
    return s ? s : "an unknown error";
}

// A frame's pixels are colour indices of at most 8 bits, so its LZW minimum code size is at most 8
// (at least 2 in the format, though a 1 is still decoded).
constexpr int kMaxLzwCodeSize = 8;

std::string badCodeSizeText(int size) {
    return "an LZW code size of " + std::to_string(size) + ", where GIF allows 2 to 8";
}

std::vector<TColor> colorsOf(const ColorMapObject* map) {
    std::vector<TColor> out;
    if (!map || !map->Colors || map->ColorCount <= 0) return out;
    out.reserve(static_cast<size_t>(map->ColorCount));
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        out.push_back(makeColor(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return out;
}

bool isLoopBlock(const GifByteType* ext) {
    return ext && ext[0] == 11 &&
           (std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(ext + 1, "ANIMEXTS1.0", 11) == 0);
}

// What the next image takes from the Graphic Control Extension before it.
struct Control {
    int transparent = -1, disposal = 0, delayCs = 0;
};

class Decoder {
public:
    Decoder(GifFileType* gif, std::vector<TColor> global) : gif_(gif), global_(std::move(global)) {}

    // Reads the records to the end of the file or to the first damage; false and why on damage.
    bool run() {
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_, &type) != GIF_OK) return fail(reasonOf(gif_->Error));
            switch (type) {
                case IMAGE_DESC_RECORD_TYPE:
                    if (!readImage()) return false;
                    break;
                case EXTENSION_RECORD_TYPE:
                    if (!readExtension()) return false;
                    break;
                case TERMINATE_RECORD_TYPE:
                    return true;
                default:
                    return fail("an unknown record");
            }
        }
    }

    std::vector<GifFrame> frames;
    bool loop = false;
    std::string damage;

private:
    bool fail(std::string why) {
        damage = std::move(why);
        return false;
    }

    bool readExtension() {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif_, &code, &ext) != GIF_OK) return fail(reasonOf(gif_->Error));
        if (code == GRAPHICS_EXT_FUNC_CODE && ext) {
            GraphicsControlBlock gcb{};
            if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) {
                control_.transparent = gcb.TransparentColor;
                control_.disposal = gcb.DisposalMode;
                control_.delayCs = gcb.DelayTime;
            }
        }
        if (code == APPLICATION_EXT_FUNC_CODE && isLoopBlock(ext)) loop = true;
        while (ext) {
            if (DGifGetExtensionNext(gif_, &ext) != GIF_OK) return fail(reasonOf(gif_->Error));
        }
        return true;
    }

    bool readImage() {
        if (frames.size() >= kMaxGifFrames) return fail("more than 65535 frames");
        if (DGifGetImageDesc(gif_) != GIF_OK) return fail(descriptionFailure());
        const GifImageDesc& d = gif_->Image;
        const int64_t fw = d.Width, fh = d.Height;
        if (fw < 0 || fh < 0 || fw * fh > kMaxGifPixels) return fail("a frame of more than 16 million pixels");
        GifFrame f;
        f.colors = d.ColorMap ? colorsOf(d.ColorMap) : global_;
        forgetSavedImages();
        f.transparent = control_.transparent;
        f.disposal = control_.disposal;
        f.delayCs = control_.delayCs;
        control_ = {};
        // Only the part on the screen is kept.
        const int64_t x0 = std::clamp<int64_t>(d.Left, 0, gif_->SWidth), x1 = std::clamp<int64_t>(d.Left + fw, 0, gif_->SWidth);
        const int64_t y0 = std::clamp<int64_t>(d.Top, 0, gif_->SHeight), y1 = std::clamp<int64_t>(d.Top + fh, 0, gif_->SHeight);
        f.left = static_cast<int>(x0);
        f.top = static_cast<int>(y0);
        f.width = static_cast<int>(x1 - x0);
        f.height = static_cast<int>(y1 - y0);
        const uint64_t kept = static_cast<uint64_t>(f.width) * static_cast<uint64_t>(f.height);
        // Every pixel of the frame is decoded, the part off the screen too, so the whole frame
        // counts: a small screen under large frames would otherwise decode without end. Each frame's
        // colour map counts as well: 65,535 tiny frames would otherwise hold 64 MB of maps.
        const uint64_t cost = static_cast<uint64_t>(fw * fh) + f.colors.size() * sizeof(TColor);
        if (decoded_ + cost > kMaxGifDecodedBytes) return fail("more than 256 MB of frames");
        decoded_ += cost;
        f.indices.assign(kept, 0);
        if (fw == 0 || fh == 0) {
            if (!skipData()) return false;
        } else if (!readRows(f, d)) {
            return false;
        }
        frames.push_back(std::move(f));
        return true;
    }

    // The frame's pixels in file order through our LZW decoder, then placed row by row (interlaced
    // files send rows 0, 8, 16.. then 4, 12.. then 2, 6.. then 1, 3..), keeping the part on the screen.
    bool readRows(GifFrame& f, const GifImageDesc& d) {
        pixels_.resize(static_cast<size_t>(d.Width) * static_cast<size_t>(d.Height));
        if (!decodeLzw(pixels_)) return false;
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        const int passes = d.Interlace ? 4 : 1;
        const size_t ncolors = f.colors.size();
        const uint8_t* line = pixels_.data();
        for (int p = 0; p < passes; ++p) {
            const int start = d.Interlace ? kStart[p] : 0, step = d.Interlace ? kStep[p] : 1;
            for (int row = start; row < d.Height; row += step, line += d.Width) {
                const int64_t y = int64_t(d.Top) + row - f.top;
                if (y < 0 || y >= f.height || f.width == 0) continue;
                const uint8_t* src = line + (f.left - d.Left);
                for (int x = 0; x < f.width; ++x)
                    if (src[x] >= ncolors && src[x] != f.transparent) return fail("a colour index outside the colour map");
                std::memcpy(f.indices.data() + static_cast<size_t>(y) * f.width, src, static_cast<size_t>(f.width));
            }
        }
        return true;
    }

    // giflib reads the frame's LZW code size with its description: it words a size it will not
    // decode as a failed read, and a file that ends before that byte with no reason at all. When
    // the file did not run short, the byte it refused, the last one read, is that code size.
    std::string descriptionFailure() const {
        const auto* r = static_cast<const Reader*>(gif_->UserData);
        if (r->ranShort) return reasonOf(D_GIF_ERR_EOF_TOO_SOON);
        if (gif_->Error == D_GIF_ERR_READ_FAILED && r->pos > 0) return badCodeSizeText(r->data[r->pos - 1]);
        return reasonOf(gif_->Error);
    }

    // giflib appends a copy of every image description to its own list, growing it one entry at a
    // time; we keep our own frames, so its list is emptied after each description is read.
    void forgetSavedImages() {
        for (int i = 0; i < gif_->ImageCount; ++i) {
            GifFreeMapObject(gif_->SavedImages[i].ImageDesc.ColorMap);
            gif_->SavedImages[i].ImageDesc.ColorMap = nullptr;
        }
        gif_->ImageCount = 0;
    }

    // A frame without pixels still carries its (empty) picture data.
    bool skipData() {
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &codeSize, &block) != GIF_OK) return fail(reasonOf(gif_->Error));
        return skipBlocks(block);
    }

    bool skipBlocks(GifByteType* block) {
        while (block) {
            if (DGifGetCodeNext(gif_, &block) != GIF_OK) return fail(reasonOf(gif_->Error));
        }
        return true;
    }

    // GIF's LZW: codes of 3..12 bits, least significant bit first, across the data sub-blocks. A
    // full table keeps its 12-bit codes until the next clear code; pixels past the frame's size are
    // dropped; a frame whose data ends before its last pixel is damaged.
    bool decodeLzw(std::vector<uint8_t>& out) {
        int minSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &minSize, &block) != GIF_OK) return fail(reasonOf(gif_->Error));
        if (minSize < 1 || minSize > kMaxLzwCodeSize) return fail(badCodeSizeText(minSize));
        const int clear = 1 << minSize, eoi = clear + 1;
        int size = minSize + 1, next = eoi + 1, prev = -1;
        for (int i = 0; i < clear; ++i) {
            prefix_[i] = 0xFFFF;
            suffix_[i] = static_cast<uint8_t>(i);
            first_[i] = static_cast<uint8_t>(i);
            length_[i] = 1;
        }
        const size_t total = out.size();
        size_t filled = 0;
        uint32_t bits = 0;
        int nbits = 0;
        bool ended = false;
        while (block && !ended) {
            const int n = block[0];
            for (int b = 1; b <= n && !ended; ++b) {
                bits |= static_cast<uint32_t>(block[b]) << nbits;
                nbits += 8;
                while (nbits >= size) {
                    const int code = static_cast<int>(bits & ((1u << size) - 1));
                    bits >>= size;
                    nbits -= size;
                    if (code == clear) {
                        size = minSize + 1;
                        next = eoi + 1;
                        prev = -1;
                        continue;
                    }
                    if (code == eoi) {
                        ended = true;
                        break;
                    }
                    int emit;  // the code whose string goes out
                    if (prev < 0) {
                        if (code >= clear) return fail("a bad LZW code");
                        emit = code;
                    } else if (code < next) {
                        emit = code;
                        if (next < 4096) addCode(next++, prev, first_[code]);
                    } else if (code == next && next < 4096) {
                        addCode(next++, prev, first_[prev]);
                        emit = code;
                    } else {
                        return fail("a bad LZW code");
                    }
                    if (emit >= clear && emit <= eoi) return fail("a bad LZW code");
                    filled = put(out, filled, emit);
                    prev = code;
                    if (next == (1 << size) && size < 12) ++size;
                    if (filled >= total) {
                        ended = true;
                        break;
                    }
                }
            }
            if (DGifGetCodeNext(gif_, &block) != GIF_OK) return fail(reasonOf(gif_->Error));
        }
        if (!skipBlocks(block)) return false;
        if (filled < total) return fail("the frame's data ends before its last pixel");
        return true;
    }

    void addCode(int code, int prev, uint8_t c) {
        prefix_[code] = static_cast<uint16_t>(prev);
        suffix_[code] = c;
        first_[code] = first_[prev];
        length_[code] = static_cast<uint16_t>(length_[prev] + 1);
    }

    // Writes the string of a code at out[at..], as much of it as fits; returns the new end.
    size_t put(std::vector<uint8_t>& out, size_t at, int code) {
        const size_t len = length_[code];
        const size_t room = out.size() - at;
        // The string is built from its end backwards; the part past the frame is skipped.
        size_t i = len;
        int c = code;
        while (i > room) {
            c = prefix_[c];
            --i;
        }
        for (size_t k = i; k-- > 0;) {
            out[at + k] = suffix_[c];
            c = prefix_[c];
        }
        return at + std::min(len, room);
    }

    GifFileType* gif_;
    std::vector<TColor> global_;
    Control control_;
    uint64_t decoded_ = 0;
    std::vector<uint8_t> pixels_;
    uint16_t prefix_[4096];
    uint8_t suffix_[4096];
    uint8_t first_[4096];
    uint16_t length_[4096];
};

GifLoad refuse(std::string why) {
    GifLoad r;
    r.error = std::move(why);
    return r;
}

}  // namespace

GifAnimation::GifAnimation(int width, int height, std::vector<GifFrame> frames, bool loop)
    : width_(width), height_(height), frames_(std::move(frames)), loop_(loop) {
    reset();
}

void GifAnimation::reset() {
    screen_ = Picture(width_, height_, kBlack);
    underCurrent_.clear();
    current_ = SIZE_MAX;
}

void GifAnimation::keepUnder(const GifFrame& f) {
    underCurrent_.resize(static_cast<size_t>(f.width) * f.height);
    for (int r = 0; r < f.height; ++r) {
        const uint32_t* row = screen_.pixels.data() + static_cast<size_t>(f.top + r) * width_ + f.left;
        std::copy(row, row + f.width, underCurrent_.begin() + static_cast<ptrdiff_t>(r) * f.width);
    }
}

void GifAnimation::draw(const GifFrame& f) {
    const size_t n = f.colors.size();
    for (int r = 0; r < f.height; ++r) {
        const uint8_t* src = f.indices.data() + static_cast<size_t>(r) * f.width;
        uint32_t* dst = screen_.pixels.data() + static_cast<size_t>(f.top + r) * width_ + f.left;
        for (int x = 0; x < f.width; ++x) {
            const int i = src[x];
            if (i == f.transparent) continue;
            dst[x] = static_cast<size_t>(i) < n ? f.colors[i] : kBlack;
        }
    }
}

void GifAnimation::dispose(const GifFrame& f) {
    if (f.disposal == DISPOSE_BACKGROUND) {
        for (int r = 0; r < f.height; ++r) {
            uint32_t* row = screen_.pixels.data() + static_cast<size_t>(f.top + r) * width_ + f.left;
            std::fill(row, row + f.width, kBlack);
        }
    } else if (f.disposal == DISPOSE_PREVIOUS) {
        // Drawing changed only the frame's rectangle: putting back what lay there restores the screen.
        for (int r = 0; r < f.height; ++r) {
            const auto from = underCurrent_.begin() + static_cast<ptrdiff_t>(r) * f.width;
            std::copy(from, from + f.width, screen_.pixels.begin() + static_cast<ptrdiff_t>(f.top + r) * width_ + f.left);
        }
    }
}

const Picture& GifAnimation::composed(size_t i) {
    if (frames_.empty()) return screen_;
    i = std::min(i, frames_.size() - 1);
    if (current_ != SIZE_MAX && i < current_) reset();
    auto drawNext = [this](size_t k) {
        if (frames_[k].disposal == DISPOSE_PREVIOUS) keepUnder(frames_[k]);
        draw(frames_[k]);
        current_ = k;
    };
    if (current_ == SIZE_MAX) drawNext(0);
    while (current_ < i) {
        dispose(frames_[current_]);
        drawNext(current_ + 1);
    }
    return screen_;
}

namespace {

GifLoad decodeChecked(std::span<const uint8_t> file) {
    Reader reader{file};
    int err = 0;
    GifHandle gif(DGifOpen(&reader, readBytes, &err));
    if (!gif) {
        if (err == D_GIF_ERR_NOT_GIF_FILE) return refuse("The file is not a GIF picture.");
        return refuse("The GIF file cannot be read: " + reasonOf(err) + ".");
    }
    const int64_t w = gif->SWidth, h = gif->SHeight;
    if (w <= 0 || h <= 0) return refuse("The GIF picture has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ").");
    if (w * h > kMaxGifPixels)
        return refuse("The GIF picture is " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels; at most 16 million pixels can be imported.");
    Decoder dec(gif.get(), colorsOf(gif->SColorMap));
    const bool whole = dec.run();
    const size_t kept = dec.frames.size();
    if (!whole && kept == 0) return refuse("The GIF file is damaged in its first frame (" + dec.damage + ").");
    GifLoad r;
    if (!whole)
        r.warning = "The GIF file is damaged after frame " + std::to_string(kept) + " (" + dec.damage + "): " +
                    std::to_string(kept) + (kept == 1 ? " frame was" : " frames were") + " kept.";
    else if (kept == 0)
        r.warning = "The GIF file holds no frames.";
    r.animation = std::make_unique<GifAnimation>(static_cast<int>(w), static_cast<int>(h), std::move(dec.frames), dec.loop);
    return r;
}

}  // namespace

GifLoad decodeGif(std::span<const uint8_t> file) {
    try {
        return decodeChecked(file);
    } catch (const std::bad_alloc&) {
        return refuse("There is not enough memory to read this GIF file.");
    }
}

GifLoad loadGif(const std::string& path) {
    // A GIF file of more than 512 MB would decode past what we keep.
    FileBytes file = readFileBytes(path, 512ULL << 20, "the GIF file");
    if (!file.ok()) return refuse(file.error);
    GifLoad r = decodeGif(file.bytes);
    if (!r.error.empty()) r.error = "\"" + path + "\": " + r.error;
    if (!r.warning.empty()) r.warning = "\"" + path + "\": " + r.warning;
    return r;
}

}  // namespace ledshow
