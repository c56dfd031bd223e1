#include "platform/SwfVideo.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "platform/SwfBitmaps.h"
#include "platform/SwfBits.h"

namespace ledshow::swf {

struct VideoDecoder::Impl {
    int codecId = 0;
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int last = -1;  // the frame the decoder stands on
    BitmapPtr lastPicture;
    int64_t pixels = 1;  // of a frame: as the stream says, or as large as one has come out

    uint8_t* scratch = nullptr;
    size_t scratchSize = 0;

    ~Impl() {
        av_free(scratch);
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }

    bool open() {
        avcodec_free_context(&ctx);
        const AVCodecID id = codecId == 2 ? AV_CODEC_ID_FLV1 : codecId == 4 ? AV_CODEC_ID_VP6F : AV_CODEC_ID_VP6A;
        const AVCodec* codec = avcodec_find_decoder(id);
        if (!codec) return false;
        ctx = avcodec_alloc_context3(codec);
        if (!ctx) return false;
        ctx->thread_count = 1;
        // A damaged picture header may claim any size: the decoder refuses what we would not show.
        ctx->max_pixels = kMaxBitmapPixels;
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return false;
        }
        last = -1;
        return true;
    }

    // Sends one frame's data; true when a picture came out.
    bool decode(std::span<const uint8_t> data) {
        if (!ctx || data.empty() || data.size() > (1u << 30)) return false;
        if (av_new_packet(packet, static_cast<int>(data.size())) < 0) return false;
        std::copy(data.begin(), data.end(), packet->data);
        const int sent = avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        if (sent < 0) return false;
        return avcodec_receive_frame(ctx, frame) >= 0;
    }

    BitmapPtr picture() {
        const int w = frame->width, h = frame->height;
        if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxBitmapPixels) return nullptr;
        sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_BGRA,
                                   SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws) return nullptr;
        // swscale's vector code writes past the end of rows of odd widths: it gets rows aligned
        // to 64 bytes and a spare row, and the picture is copied out of them.
        const int stride = (w * 4 + 63) & ~63;
        const size_t need = static_cast<size_t>(stride) * (static_cast<size_t>(h) + 1) + 64;
        if (scratchSize < need) {
            av_free(scratch);
            scratch = static_cast<uint8_t*>(av_malloc(need));
            scratchSize = scratch ? need : 0;
            if (!scratch) return nullptr;
        }
        uint8_t* dst[4] = {scratch, nullptr, nullptr, nullptr};
        const int strides[4] = {stride, 0, 0, 0};
        if (sws_scale(sws, frame->data, frame->linesize, 0, h, dst, strides) <= 0) return nullptr;
        auto b = std::make_shared<Bitmap>();
        b->width = w, b->height = h;
        b->argb.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(scratch + static_cast<size_t>(y) * stride);
            for (int x = 0; x < w; ++x) b->argb[static_cast<size_t>(y) * w + x] = row[x] | 0xFF000000u;
        }
        return b;
    }
};

VideoDecoder::VideoDecoder(int codec, int width, int height) : d_(std::make_unique<Impl>()) {
    d_->codecId = codec;
    d_->pixels = std::max<int64_t>(int64_t{std::max(width, 0)} * std::max(height, 0), 1);
    d_->frame = av_frame_alloc();
    d_->packet = av_packet_alloc();
    if (codec == 2 || codec == 4 || codec == 5) d_->open();
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::supported() const { return d_->ctx != nullptr; }

bool VideoDecoder::isKeyFrame(int codec, std::span<const uint8_t> data) {
    if (codec == 2) {
        BitReader r(data);
        if (r.ub(17) != 1) return false;
        r.ub(5);  // version
        r.ub(8);  // temporal reference
        const uint32_t size = r.ub(3);
        if (size == 0) r.ub(16);
        if (size == 1) r.ub(32);
        return r.ok() && r.ub(2) == 0;
    }
    const size_t at = codec == 5 ? 3 : 0;  // VP6 with alpha starts with the offset of its alpha data
    return data.size() > at && (data[at] & 0x80) == 0;
}

BitmapPtr VideoDecoder::frame(const std::map<uint16_t, std::span<const uint8_t>>& frames, int n, uint64_t& pixelsLeft,
                              bool& tooCostly) {
    if (!d_->ctx || frames.empty()) return nullptr;
    if (n == d_->last) return d_->lastPicture;
    auto target = frames.upper_bound(static_cast<uint16_t>(n));
    if (target == frames.begin()) return nullptr;
    --target;  // the frame shown at n is the last one delivered by then
    if (target->first == d_->last) return d_->lastPicture;
    // Go on from where the decoder stands when no key frame lies between, else restart at the key.
    auto from = target;
    while (from != frames.begin() && !isKeyFrame(d_->codecId, from->second)) --from;
    const bool onward = d_->last >= 0 && d_->last < target->first && d_->last >= from->first;
    if (onward) from = frames.upper_bound(static_cast<uint16_t>(d_->last));
    // Every frame on the way is decoded and turned into a picture, at most the largest a frame may be.
    const uint64_t cost = static_cast<uint64_t>(std::distance(from, target) + 1) * static_cast<uint64_t>(d_->pixels);
    if (cost > pixelsLeft) {
        tooCostly = true;
        return nullptr;
    }
    pixelsLeft -= cost;
    if (!onward && !d_->open()) return nullptr;
    BitmapPtr pic;
    for (auto it = from;; ++it) {
        if (d_->decode(it->second)) {
            // A frame larger than the stream said takes what it takes.
            const int64_t got = int64_t{d_->frame->width} * d_->frame->height;
            if (got > d_->pixels) {
                const uint64_t more = static_cast<uint64_t>(got - d_->pixels);
                d_->pixels = got;
                if (more > pixelsLeft) {
                    d_->last = -1;  // the decoder stands nowhere that can be gone on from
                    tooCostly = true;
                    return nullptr;
                }
                pixelsLeft -= more;
            }
            pic = d_->picture();
        }
        d_->last = it->first;
        if (it == target) break;
    }
    d_->lastPicture = pic;
    return pic;
}

}  // namespace ledshow::swf
