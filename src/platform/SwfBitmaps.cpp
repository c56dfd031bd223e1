/*
 * Turns the picture data of SWF bitmap tags into premultiplied ARGB bitmaps. decodeBitmap reads
 * the declared size through bitmapSize to refuse oversized data before decoding, then sends
 * lossless data to decodeLossless and the rest to decodeJpegData, which recognises PNG and GIF
 * payloads after stray markers and otherwise joins the shared tables to the picture. Zlib streams,
 * lossless pixels and alpha planes alike, pass through inflateZlib with a limit taken from the
 * expected size.
 */
#include "platform/SwfBitmaps.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "platform/Bytes.h"
#include "platform/GifAnimation.h"
#include "platform/Picture.h"

namespace ledshow::swf {

namespace {

const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool startsWith(std::span<const uint8_t> d, std::initializer_list<uint8_t> p) {
    return d.size() >= p.size() && std::equal(p.begin(), p.end(), d.begin());
}
bool isPng(std::span<const uint8_t> d) { return d.size() >= 8 && std::memcmp(d.data(), kPng, 8) == 0; }
bool isGif(std::span<const uint8_t> d) { return startsWith(d, {'G', 'I', 'F', '8'}); }

// Old writers put an end-and-start pair of markers before the picture.
std::span<const uint8_t> stripStrayMarkers(std::span<const uint8_t> d) {
    // Either order of the pair is dropped as four bytes; other data comes back unchanged.
    if (startsWith(d, {0xFF, 0xD9, 0xFF, 0xD8}) || startsWith(d, {0xFF, 0xD8, 0xFF, 0xD9})) return d.subspan(4);
    return d;
}

uint32_t premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    // Integer scaling by alpha: a=128, r=255 gives 255*128/255 = 128; opaque pixels skip the
    // arithmetic.
    if (a != 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The frame size of a JPEG stream, from its first start-of-frame marker.
bool jpegSize(std::span<const uint8_t> d, int& w, int& h) {
    size_t i = 0;
    // Walks segments by their lengths; non-0xFF bytes are skipped one at a time, and four bytes
    // must remain so a length can be read.
    while (i + 4 <= d.size()) {
        if (d[i] != 0xFF) {
            ++i;
            continue;
        }
        const uint8_t m = d[i + 1];
        // Start, end, temporary and restart markers carry no length; a 0xFF fill byte advances
        // only one so the next byte is tried as a marker.
        if (m == 0xD8 || m == 0xD9 || m == 0xFF || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += m == 0xFF ? 1 : 2;
            continue;
        }
        const size_t len = (static_cast<size_t>(d[i + 2]) << 8) | d[i + 3];
        // C4, C8 and CC share the C0 to CF range but are not frame headers. After marker and
        // length come precision, then height and width big-endian, hence offsets 5 to 8.
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof && i + 9 <= d.size()) {
            h = (d[i + 5] << 8) | d[i + 6];
            w = (d[i + 7] << 8) | d[i + 8];
            return true;
        }
        i += 2 + len;
    }
    return false;
}

std::shared_ptr<Bitmap> fromPicture(const Picture& p) {
    auto b = std::make_shared<Bitmap>();
    b->width = p.width, b->height = p.height;
    b->argb.resize(p.pixels.size());
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const uint32_t c = p.pixels[i];
        // Swaps the low and third bytes, so the picture's low byte becomes red, and sets alpha to
        // 255.
        b->argb[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    return b;
}

BitmapPtr decodePng(std::span<const uint8_t> d, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, d.data(), d.size())) {
        error = std::string("The PNG picture is damaged: ") + img.message;
        return nullptr;
    }
    if (int64_t(img.width) * img.height > kMaxBitmapPixels || img.width == 0 || img.height == 0) {
        png_image_free(&img);
        error = "The PNG picture is too large.";
        return nullptr;
    }
    if (std::string why = pngImageDataProblem(d); !why.empty()) {
        png_image_free(&img);
        error = "The PNG picture is damaged: " + why + ".";
        return nullptr;
    }
    // libpng writes B, G, R, A bytes, which a little-endian host reads as 0xAARRGGBB; a row stride
    // of 0 lets libpng compute it.
    img.format = PNG_FORMAT_BGRA;
    auto b = std::make_shared<Bitmap>();
    b->width = static_cast<int>(img.width), b->height = static_cast<int>(img.height);
    b->argb.resize(static_cast<size_t>(img.width) * img.height);
    if (!png_image_finish_read(&img, nullptr, b->argb.data(), 0, nullptr)) {
        error = std::string("The PNG picture is damaged: ") + img.message;
        return nullptr;
    }
    // libpng gives straight alpha; the bitmap holds premultiplied colour.
    for (uint32_t& px : b->argb) px = premultiply(px >> 24, (px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
    return b;
}

// The first picture of GIF data, through the GIF layer, on its logical screen; its transparent
// colour becomes transparent.
BitmapPtr decodeGifData(std::span<const uint8_t> d, std::string& error) {
    GifLoad gif = decodeGif(d);
    if (!gif.ok()) {
        error = gif.error;
        return nullptr;
    }
    GifAnimation& a = *gif.animation;
    if (a.empty() || int64_t(a.width()) * a.height() > kMaxBitmapPixels) {
        error = a.empty() ? "The GIF picture holds no image." : "The GIF picture is too large.";
        return nullptr;
    }
    const GifFrame& f = a.frame(0);
    auto b = std::make_shared<Bitmap>();
    b->width = a.width(), b->height = a.height();
    // The logical screen starts fully transparent; only the first frame's rectangle, at its
    // offset, is painted.
    b->argb.assign(static_cast<size_t>(b->width) * b->height, 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const int idx = f.indices[static_cast<size_t>(y) * f.width + x];
            // The transparent index and any index past the colour table both leave the pixel
            // clear.
            if (idx == f.transparent || idx >= static_cast<int>(f.colors.size())) continue;
            const TColor c = f.colors[static_cast<size_t>(idx)];
            b->argb[static_cast<size_t>(f.top + y) * b->width + f.left + x] = premultiply(255, redOf(c), greenOf(c), blueOf(c));
        }
    return b;
}

BitmapPtr decodeJpegData(const BitmapSource& src, std::string& error) {
    std::span<const uint8_t> image = stripStrayMarkers(src.image);
    if (isPng(image)) return decodePng(image, error);
    if (isGif(image)) return decodeGifData(image, error);
    std::vector<uint8_t> joined;
    if (!src.tables.empty()) {
        // The shared tables' stream without its end marker, then the picture without its start marker.
        std::span<const uint8_t> t = stripStrayMarkers(src.tables);
        // Tables FF D8 .. FF D9 and picture FF D8 .. FF D9 join as FF D8, tables, picture, FF D9:
        // one stream.
        if (t.size() >= 2 && t[t.size() - 2] == 0xFF && t[t.size() - 1] == 0xD9) t = t.first(t.size() - 2);
        if (startsWith(image, {0xFF, 0xD8})) image = image.subspan(2);
        joined.assign(t.begin(), t.end());
        joined.insert(joined.end(), image.begin(), image.end());
        image = joined;
    }
    int w = 0, h = 0;
    // The size is read from the joined stream and checked before the decoder allocates anything.
    if (!jpegSize(image, w, h) || int64_t(w) * h > kMaxBitmapPixels) {
        error = "The JPEG picture is damaged or too large.";
        return nullptr;
    }
    PictureResult pic = decodeJpeg(image);
    if (!pic.ok()) {
        error = pic.error;
        return nullptr;
    }
    auto b = fromPicture(pic.picture);
    if (!src.alpha.empty()) {
        std::vector<uint8_t> alpha;
        const size_t n = b->argb.size();
        // One alpha byte per pixel, limited to the pixel count; each colour read back from the
        // opaque bitmap is multiplied by it.
        inflateZlib(src.alpha, n, alpha);
        // A short alpha plane leaves the rest opaque.
        for (size_t i = 0; i < alpha.size(); ++i) {
            const uint32_t c = b->argb[i];
            b->argb[i] = premultiply(alpha[i], (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
    }
    return b;
}

BitmapPtr decodeLossless(const BitmapSource& s, std::string& error) {
    const size_t w = static_cast<size_t>(s.width), h = static_cast<size_t>(s.height);
    // Version 2 colour table entries hold four bytes, version 1 three.
    const size_t entry = s.version == 2 ? 4 : 3;
    size_t stride = 0, table = 0;
    switch (s.format) {
        case 3:
            table = static_cast<size_t>(s.tableSize) * entry;
            // One index byte a pixel, rows padded to four bytes: width 5 gives stride 8, after a
            // table of tableSize entries.
            stride = (w + 3) & ~size_t{3};
            break;
        case 4:
            // Two bytes a pixel, padded likewise: width 5 gives 10, rounded to 12.
            stride = (w * 2 + 3) & ~size_t{3};
            break;
        case 5:
            stride = w * 4;
            break;
        default:
            error = "The bitmap has an unknown format.";
            return nullptr;
    }
    const size_t need = table + stride * h;
    std::vector<uint8_t> raw;
    // Inflation stops at exactly the size needed; less means the stream was short.
    if (!inflateZlib(s.image, need, raw) || raw.size() < need) {
        error = "The bitmap's data is damaged.";
        return nullptr;
    }
    auto b = std::make_shared<Bitmap>();
    b->width = s.width, b->height = s.height;
    b->argb.resize(w * h);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = raw.data() + table + y * stride;
        for (size_t x = 0; x < w; ++x) {
            uint32_t px = 0;
            if (s.format == 3) {
                const size_t i = row[x];
                // An index past the table leaves the pixel 0, transparent black.
                if (i * entry + entry <= table) {
                    const uint8_t* c = raw.data() + i * entry;
                    // Version 2 tables are stored premultiplied already.
                    px = entry == 4 ? (uint32_t(c[3]) << 24) | (c[0] << 16) | (c[1] << 8) | c[2]
                                    : premultiply(255, c[0], c[1], c[2]);
                }
            } else if (s.format == 4) {
                // A big-endian 15-bit colour: red in bits 10 to 14, green 5 to 9, blue 0 to 4.
                // level widens five bits to eight by repeating the top bits: 31 gives 248|7 = 255,
                // 16 gives 128|4 = 132.
                const uint32_t v = (row[2 * x] << 8) | row[2 * x + 1];
                const auto level = [](uint32_t l) { return (l << 3) | (l >> 2); };
                px = premultiply(255, level((v >> 10) & 31), level((v >> 5) & 31), level(v & 31));
            } else {
                const uint8_t* c = row + 4 * x;
                // Version 2 stores A, R, G, B taken as they stand; version 1 ignores the first
                // byte and makes the pixel opaque.
                px = s.version == 2 ? (uint32_t(c[0]) << 24) | (c[1] << 16) | (c[2] << 8) | c[3]
                                    : premultiply(255, c[1], c[2], c[3]);
            }
            b->argb[y * w + x] = px;
        }
    }
    return b;
}

}  // namespace

bool inflateZlib(std::span<const uint8_t> in, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    size_t fed = 0;
    int rc = Z_OK;
    uint8_t chunk[65536];
    while (out.size() < limit) {
        // zlib counts in 32-bit fields: feed long inputs in pieces.
        if (z.avail_in == 0 && fed < in.size()) {
            const size_t n = std::min<size_t>(in.size() - fed, 1u << 30);
            z.next_in = const_cast<Bytef*>(in.data() + fed);
            z.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        z.next_out = chunk;
        // Output passes through a 64 KiB buffer and never past limit, so out ends no longer than
        // limit.
        z.avail_out = static_cast<uInt>(std::min(sizeof chunk, limit - out.size()));
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, z.next_out);
        if (rc == Z_STREAM_END) break;
        // A buffer error while input is still to be fed only means zlib awaits the next piece, so
        // the loop goes on; any other error ends it.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0 && fed < in.size())) break;
        // No output, no input left and no end marker: a truncated stream that can give no more,
        // kept as success with what came.
        if (rc == Z_OK && z.avail_in == 0 && fed >= in.size() && z.next_out == chunk) break;
    }
    inflateEnd(&z);
    // Reaching the limit counts as success even if zlib then reported an error; a limit of 0 skips
    // the loop and returns true with nothing.
    return rc == Z_STREAM_END || rc == Z_OK || out.size() >= limit;
}

bool bitmapSize(const BitmapSource& src, int& w, int& h) {
    if (src.kind == BitmapSource::Lossless) {
        w = src.width, h = src.height;
        return true;
    }
    const auto image = stripStrayMarkers(src.image);
    if (isPng(image)) {
        // The IHDR width and height sit big-endian at offsets 16 and 20, after the signature and
        // the chunk's length and type.
        if (image.size() < 24) return false;
        w = static_cast<int>(getBe32(&image[16]));
        h = static_cast<int>(getBe32(&image[20]));
        // Values above INT_MAX come out negative here and are refused.
        return w >= 0 && h >= 0;
    }
    if (isGif(image)) {
        if (image.size() < 10) return false;
        // The GIF logical screen width and height are little-endian in bytes 6 to 9.
        w = image[6] | (image[7] << 8), h = image[8] | (image[9] << 8);
        return true;
    }
    // The frame header may sit in the picture or, for DefineBits, follow the shared tables.
    return jpegSize(image, w, h) || jpegSize(src.tables, w, h);
}

BitmapPtr decodeBitmap(const BitmapSource& src, std::string& error) {
    int w = 0, h = 0;
    // When the size cannot be read this check is skipped; the JPEG path checks again once it knows
    // the size.
    if (bitmapSize(src, w, h) && int64_t(w) * h > kMaxBitmapPixels) {
        error = "The bitmap is too large (" + std::to_string(w) + " x " + std::to_string(h) + " pixels).";
        return nullptr;
    }
    if (src.kind == BitmapSource::Lossless) {
        // Lossless sizes come straight from the tag, so zero or negative ones are refused before
        // any stride arithmetic.
        if (w <= 0 || h <= 0) {
            error = "The bitmap is empty.";
            return nullptr;
        }
        return decodeLossless(src, error);
    }
    return decodeJpegData(src, error);
}

}  // namespace ledshow::swf
