#include "platform/Picture.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Bytes.h"
#include "platform/FileBytes.h"

namespace ledshow {

namespace {

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

PictureResult refuse(std::string why) { return {Picture(), std::move(why)}; }

std::string tooLargeText(int64_t w, int64_t h) {
    return "The picture is too large (" + std::to_string(w) + " x " + std::to_string(h) + " pixels).";
}

// One colour channel described by a bit mask (16- and 32-bit bitmaps). Levels of fewer than 8 bits
// are widened by repeating their bits, so full scale stays full scale.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::bit_width(m >> shift);
    }
    uint32_t level(uint32_t px) const {
        const uint32_t v = (px & mask) >> shift;
        uint32_t r = 0;
        for (int pos = 8 - bits; bits > 0 && pos > -bits; pos -= bits) r |= pos >= 0 ? v << pos : v >> -pos;
        return r & 0xFF;
    }
};

struct BmpInfo {
    int64_t width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = 0;
    uint32_t pixelOffset = 0;
    std::vector<uint32_t> palette;
    Channel red, green, blue;
};

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// Reads the headers and the palette; every offset is checked against the file.
std::string readBmpInfo(std::span<const uint8_t> f, BmpInfo& info) {
    const size_t n = f.size();
    if (n < 26 || f[0] != 'B' || f[1] != 'M') return "The file is not a bitmap picture.";
    info.pixelOffset = getLe32(&f[10]);
    const uint32_t headerSize = getLe32(&f[14]);
    const bool core = headerSize == 12;
    if (!core && (headerSize < 40 || headerSize > 124)) return "The bitmap has an unknown header.";
    if (14ull + headerSize > n) return "The bitmap's header is cut off.";
    uint32_t colorsUsed = 0;
    if (core) {
        info.width = getLe16(&f[18]);
        info.height = getLe16(&f[20]);
        info.bpp = getLe16(&f[24]);
    } else {
        info.width = static_cast<int32_t>(getLe32(&f[18]));
        info.height = static_cast<int32_t>(getLe32(&f[22]));
        info.bpp = getLe16(&f[28]);
        info.compression = getLe32(&f[30]);
        colorsUsed = getLe32(&f[46]);
    }
    if (info.height < 0) {
        info.topDown = true;
        info.height = -info.height;
    }
    if (info.width <= 0 || info.height <= 0) return "The bitmap has no pixels.";
    if (info.width * info.height > kMaxPicturePixels) return tooLargeText(info.width, info.height);

    const uint32_t c = info.compression;
    const int b = info.bpp;
    const bool supported = (c == kBiRgb && (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32)) ||
                           (c == kBiRle8 && b == 8) || (c == kBiRle4 && b == 4) ||
                           ((c == kBiBitfields || c == kBiAlphaBitfields) && (b == 16 || b == 32));
    if (!supported)
        return "The bitmap's format is not supported (" + std::to_string(b) + " bits per pixel, compression " +
               std::to_string(c) + ").";
    if ((c == kBiRle8 || c == kBiRle4) && info.topDown) return "The bitmap is damaged (a compressed top-down bitmap).";

    size_t tableStart = 14 + headerSize;
    if (c == kBiBitfields || c == kBiAlphaBitfields) {
        size_t maskAt = 14 + 40;  // the masks follow a 40-byte header, or sit inside a longer one
        if (headerSize == 40) tableStart += c == kBiAlphaBitfields ? 16 : 12;
        if (maskAt + 12 > n) return "The bitmap's colour masks are cut off.";
        info.red = Channel(getLe32(&f[maskAt]));
        info.green = Channel(getLe32(&f[maskAt + 4]));
        info.blue = Channel(getLe32(&f[maskAt + 8]));
    } else if (b == 16) {
        info.red = Channel(0x7C00), info.green = Channel(0x03E0), info.blue = Channel(0x001F);
    } else if (b == 32) {
        info.red = Channel(0xFF0000), info.green = Channel(0xFF00), info.blue = Channel(0xFF);
    }
    if (b <= 8) {
        const uint32_t full = 1u << b;
        const uint32_t count = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        const size_t entry = core ? 3 : 4;
        if (tableStart + count * entry > n) return "The bitmap's colour table is cut off.";
        info.palette.resize(full, 0);  // indices past the table show black
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = &f[tableStart + i * entry];
            info.palette[i] = rgb(p[2], p[1], p[0]);
        }
    }
    if (info.pixelOffset >= n) return "The bitmap's pixel data is missing.";
    return {};
}

std::string readUncompressed(std::span<const uint8_t> f, const BmpInfo& info, Picture& out) {
    const uint64_t stride = (static_cast<uint64_t>(info.width) * info.bpp + 31) / 32 * 4;
    const uint64_t lastRow = (static_cast<uint64_t>(info.width) * info.bpp + 7) / 8;
    // The last row may lack its padding; anything shorter is a damaged file.
    if (info.pixelOffset + stride * (info.height - 1) + lastRow > f.size()) return "The bitmap's pixel data is cut off.";
    for (int64_t row = 0; row < info.height; ++row) {
        const uint8_t* p = &f[info.pixelOffset + stride * row];
        const int y = static_cast<int>(info.topDown ? row : info.height - 1 - row);
        for (int x = 0; x < info.width; ++x) {
            uint32_t c = 0;
            switch (info.bpp) {
                case 1: c = info.palette[(p[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: c = info.palette[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
                case 8: c = info.palette[p[x]]; break;
                case 24: c = rgb(p[3 * x + 2], p[3 * x + 1], p[3 * x]); break;
                case 16: {
                    const uint32_t v = getLe16(p + 2 * x);
                    c = rgb(info.red.level(v), info.green.level(v), info.blue.level(v));
                    break;
                }
                case 32: {
                    const uint32_t v = getLe32(p + 4 * x);
                    c = rgb(info.red.level(v), info.green.level(v), info.blue.level(v));
                    break;
                }
            }
            out.set(x, y, c);
        }
    }
    return {};
}

// RLE4 and RLE8: pixels the codes skip stay black, codes that run past the picture are clipped.
std::string readRle(std::span<const uint8_t> f, const BmpInfo& info, Picture& out) {
    size_t i = info.pixelOffset;
    int64_t x = 0, row = 0;
    const bool four = info.bpp == 4;
    auto put = [&](int index) {
        if (x < info.width && row < info.height)
            out.set(static_cast<int>(x), static_cast<int>(info.height - 1 - row), info.palette[index]);
        ++x;
    };
    const std::string cut = "The bitmap's compressed pixel data is damaged.";
    while (row < info.height) {
        if (i + 2 > f.size()) return cut;
        const uint8_t count = f[i], value = f[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0, ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 2 > f.size()) return cut;
            x += f[i], row += f[i + 1];
            i += 2;
        } else {
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > f.size()) return cut;
            for (int k = 0; k < value; ++k) put(four ? ((k & 1) ? f[i + k / 2] & 15 : f[i + k / 2] >> 4) : f[i + k]);
            i += (bytes + 1) & ~size_t{1};  // literal runs are padded to a whole word
        }
    }
    return {};
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back instead of
// letting the library end the program.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}
void jpegQuiet(j_common_ptr, int) {}

// A progressive picture may hold any number of scans, each a pass over its blocks, and libjpeg
// reads them all: a few hundred kilobytes of repeated scans kept it busy for minutes. Encoders use
// a few dozen at most, so the decode stops past a thousand scans, or once the scans together have
// passed over as many blocks as a hundred passes over the largest picture we decode.
constexpr int kMaxJpegScans = 1000;
constexpr int64_t kMaxJpegScanBlocks = 100 * kMaxPicturePixels / 64;

struct JpegScans {
    jpeg_progress_mgr mgr;
    int scan = 0;
    int64_t blocks = 0;
};

// libjpeg calls this between rows and at each new scan.
void jpegCountScans(j_common_ptr common) {
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* scans = reinterpret_cast<JpegScans*>(cinfo->progress);
    if (cinfo->input_scan_number == scans->scan) return;
    scans->scan = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan; ++i)
        scans->blocks +=
            int64_t(cinfo->cur_comp_info[i]->width_in_blocks) * cinfo->cur_comp_info[i]->height_in_blocks;
    if (scans->scan <= kMaxJpegScans && scans->blocks <= kMaxJpegScanBlocks) return;
    // A large picture reaches the block budget long before the scan limit: name the one that stopped it.
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    if (scans->scan > kMaxJpegScans)
        std::snprintf(e->message, sizeof e->message,
                      "it holds too many scans for a picture of its size (more than %d)", kMaxJpegScans);
    else
        std::snprintf(e->message, sizeof e->message,
                      "it needs too much decoding work for a picture of its size");
    std::longjmp(e->jump, 1);
}

// Nothing with a destructor lives in this frame: the output and the row buffer belong to the
// caller, so a jump back from the library leaks nothing.
bool runJpeg(std::span<const uint8_t> file, Picture& out, std::vector<uint8_t>& row, std::string& error) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    JpegScans scans{};
    scans.mgr.progress_monitor = jpegCountScans;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        error = std::string("The JPEG picture cannot be read: ") + err.message + ".";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &scans.mgr;
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > kMaxPicturePixels) {
        error = tooLargeText(cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width);
    const int comps = cinfo.output_components;
    out = Picture(w, static_cast<int>(cinfo.output_height));
    row.assign(static_cast<size_t>(w) * comps, 0);
    const bool adobe = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &row[static_cast<size_t>(x) * comps];
            if (comps == 4) {
                // Adobe writes CMYK inverted; the others store ink amounts.
                const uint32_t k = adobe ? p[3] : 255 - p[3];
                auto ink = [&](uint8_t v) { return (adobe ? v : 255 - v) * k / 255; };
                out.set(x, y, rgb(ink(p[0]), ink(p[1]), ink(p[2])));
            } else if (comps == 3) {
                out.set(x, y, rgb(p[0], p[1], p[2]));
            } else {
                out.set(x, y, rgb(p[0], p[0], p[0]));
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The filtered rows a PNG's image data inflates to: their bytes and their number (Adam7's seven
// passes each have rows of their own, and a pass with no pixels has no rows).
struct PngRows {
    uint64_t bytes = 0, count = 0;
};

bool pngRows(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, bool interlaced, PngRows& rows) {
    static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (colorType > 6 || channels[colorType] == 0 || depth == 0 || depth > 16) return false;
    const uint64_t bits = uint64_t(channels[colorType]) * depth;
    const auto add = [&](uint64_t pw, uint64_t ph) {
        if (pw == 0 || ph == 0) return;
        rows.bytes += ph * (1 + (pw * bits + 7) / 8);
        rows.count += ph;
    };
    if (!interlaced) {
        add(w, h);
        return true;
    }
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int p = 0; p < 7; ++p)
        add(w > uint32_t(x0[p]) ? (w - x0[p] + dx[p] - 1) / dx[p] : 0,
            h > uint32_t(y0[p]) ? (h - y0[p] + dy[p] - 1) / dy[p] : 0);
    return true;
}

// Inflates the image data as far as its rows and a little past them; true when the stream ends
// there, or breaks off (libpng then says what is wrong).
bool pngStreamEndsWithRows(const std::vector<std::span<const uint8_t>>& idat, uint64_t rowBytes) {
    constexpr uint64_t kSlack = 64 * 1024;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return true;
    uint8_t scratch[16384];
    uint64_t out = 0;
    int rc = Z_OK;
    for (size_t i = 0; i < idat.size() && rc == Z_OK && out <= rowBytes + kSlack; ++i) {
        z.next_in = const_cast<Bytef*>(idat[i].data());
        z.avail_in = static_cast<uInt>(idat[i].size());
        while (rc == Z_OK && z.avail_in > 0 && out <= rowBytes + kSlack) {
            z.next_out = scratch;
            z.avail_out = sizeof scratch;
            rc = inflate(&z, Z_NO_FLUSH);
            out += sizeof scratch - z.avail_out;
        }
    }
    inflateEnd(&z);
    return out <= rowBytes + kSlack;
}

}  // namespace

std::string pngImageDataProblem(std::span<const uint8_t> file) {
    uint32_t w = 0, h = 0;
    uint8_t depth = 0, colorType = 0;
    bool header = false, interlaced = false;
    std::vector<std::span<const uint8_t>> idat;
    uint64_t packed = 0;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = getBe32(&file[at]);
        if (length > file.size() - at - 12) break;
        const auto type = file.subspan(at + 4, 4), data = file.subspan(at + 8, length);
        if (std::equal(type.begin(), type.end(), "IHDR") && length >= 13) {
            header = true;
            w = getBe32(&data[0]), h = getBe32(&data[4]);
            depth = data[8], colorType = data[9], interlaced = data[12] != 0;
        } else if (std::equal(type.begin(), type.end(), "IDAT")) {
            idat.push_back(data);
            packed += length;
        } else if (std::equal(type.begin(), type.end(), "IEND")) {
            break;
        }
        at += 12 + size_t(length);
    }
    // Missing parts, unknown formats and pictures too large to decode are libpng's and the
    // callers' to refuse.
    PngRows rows;
    if (!header || idat.empty() || uint64_t(w) * h > (uint64_t(1) << 32) ||
        !pngRows(w, h, depth, colorType, interlaced, rows))
        return {};
    // Deflate never needs much more than the data it packs: stored blocks add 5 bytes in 65535,
    // and a writer that flushes after every row adds a block head per row.
    if (packed > 2 * rows.bytes + 256 * rows.count + 64 * 1024)
        return "its image data is far larger than its rows need";
    if (!pngStreamEndsWithRows(idat, rows.bytes)) return "its image data runs on past its rows";
    return {};
}

PictureResult decodeBmp(std::span<const uint8_t> file) {
    BmpInfo info;
    if (std::string why = readBmpInfo(file, info); !why.empty()) return refuse(why);
    PictureResult r;
    r.picture = Picture(static_cast<int>(info.width), static_cast<int>(info.height));
    r.error = info.compression == kBiRle8 || info.compression == kBiRle4 ? readRle(file, info, r.picture)
                                                                          : readUncompressed(file, info, r.picture);
    if (!r.ok()) r.picture = Picture();
    return r;
}

PictureResult decodeJpeg(std::span<const uint8_t> file) {
    PictureResult r;
    std::vector<uint8_t> row;
    if (file.size() < 3 || file[0] != 0xFF || file[1] != 0xD8) return refuse("The file is not a JPEG picture.");
    if (!runJpeg(file, r.picture, row, r.error)) r.picture = Picture();
    return r;
}

PictureResult decodePng(std::span<const uint8_t> file) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(file.begin(), file.begin() + 8, kSignature))
        return refuse("The file is not a PNG picture.");
    // libpng stops reading once it has the rows, so a cut file or a damaged chunk after them would
    // pass: every chunk is first checked against the file and its CRC, up to IEND.
    for (size_t at = 8;;) {
        if (file.size() - at < 12) return refuse("The PNG picture is cut short.");
        const uint32_t length = getBe32(&file[at]);
        if (length > file.size() - at - 12) return refuse("The PNG picture is cut short.");
        const uint32_t stored = getBe32(&file[at + 8 + length]);
        if (crc32(0, file.data() + at + 4, length + 4) != stored) return refuse("The PNG picture is damaged (a CRC fails).");
        const bool end = std::equal(file.begin() + at + 4, file.begin() + at + 8, "IEND");
        at += 12 + size_t(length);
        if (end) break;
    }
    // libpng's simplified reader keeps its own error jumps inside the library, so no longjmp
    // crosses our frames; a damaged file comes back as a failed call with a message.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    struct Release {
        png_image* p;
        ~Release() { png_image_free(p); }
    } release{&image};
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return refuse(std::string("The PNG picture is damaged (") + image.message + ").");
    const int64_t w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return refuse("The PNG picture is damaged (no pixels).");
    if (w * h > kMaxPicturePixels) return refuse(tooLargeText(w, h));
    if (std::string why = pngImageDataProblem(file); !why.empty())
        return refuse("The PNG picture is damaged (" + why + ").");
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgbBytes(static_cast<size_t>(w * h * 3));
    if (!png_image_finish_read(&image, nullptr, rgbBytes.data(), static_cast<png_int_32>(w * 3), nullptr))
        return refuse(std::string("The PNG picture is damaged (") + image.message + ").");
    PictureResult r;
    r.picture = Picture(static_cast<int>(w), static_cast<int>(h));
    for (size_t i = 0; i < r.picture.pixels.size(); ++i)
        r.picture.pixels[i] = rgb(rgbBytes[3 * i], rgbBytes[3 * i + 1], rgbBytes[3 * i + 2]);
    return r;
}

PictureResult decodePicture(std::span<const uint8_t> file) {
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return decodeBmp(file);
    if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) return decodeJpeg(file);
    return refuse("The file is neither a bitmap nor a JPEG picture.");
}

PictureResult loadPicture(const std::string& path) {
    // A picture file of more than 1 GB is not one we could show.
    FileBytes file = readFileBytes(path, 1ULL << 30, "the picture");
    if (!file.ok()) return refuse(file.error);
    PictureResult r = decodePicture(file.bytes);
    if (!r.ok()) r.error = "\"" + path + "\": " + r.error;
    return r;
}

std::vector<uint8_t> encodeBmp24(const Picture& p) {
    const uint32_t stride = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * static_cast<uint32_t>(p.height);
    std::vector<uint8_t> f(54 + dataSize, 0);
    f[0] = 'B', f[1] = 'M';
    putLe32(&f[2], static_cast<uint32_t>(f.size()));
    putLe32(&f[10], 54);
    putLe32(&f[14], 40);
    putLe32(&f[18], static_cast<uint32_t>(p.width));
    putLe32(&f[22], static_cast<uint32_t>(p.height));
    putLe16(&f[26], 1);
    putLe16(&f[28], 24);
    putLe32(&f[34], dataSize);
    for (int y = 0; y < p.height; ++y) {
        uint8_t* row = &f[54 + static_cast<size_t>(p.height - 1 - y) * stride];
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            row[3 * x] = static_cast<uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
        }
    }
    return f;
}

Picture stretchPicture(const Picture& source, int w, int h) {
    if (w <= 0 || h <= 0) return Picture();
    Picture out(w, h);
    if (source.empty()) return out;
    // The source column of each target column, worked out once instead of per pixel.
    std::vector<int> sx(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) sx[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * source.width / w);
    for (int y = 0; y < h; ++y) {
        const uint32_t* from = &source.pixels[static_cast<size_t>(y * int64_t(source.height) / h) * source.width];
        uint32_t* to = &out.pixels[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) to[x] = from[sx[static_cast<size_t>(x)]];
    }
    return out;
}

}  // namespace ledshow
