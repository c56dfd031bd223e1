#include "platform/VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/FileKind.h"
#include "platform/SwfBitmaps.h"

namespace ledshow {

namespace {

// Only local files, and only containers that hold video (wav and mp3 so that a sound file is told
// apart from a damaged video): playlists and network protocols could make a file fetch others.
constexpr const char* kProtocols = "file";
constexpr const char* kFormats =
    "mpeg,mpegts,mpegvideo,m4v,avi,asf,matroska,webm,mov,mp4,flv,ogg,h264,hevc,mjpeg,nut,dv,yuv4mpegpipe,"
    "wav,mp3";
// A frame may have as many pixels as a movie's bitmaps and video frames. The container's header is
// not trusted: any frame can claim a larger size, and a decoder takes memory for all of it (a
// progressive JPEG frame several bytes a pixel) before the picture comes out, so the decoder
// itself refuses a frame past the cap.
constexpr int64_t kMaxFramePixels = swf::kMaxBitmapPixels;
// Damaged files can yield an endless run of undecodable packets; give up after this many in a row.
constexpr int kMaxBadPacketsInARow = 200;
// A seek that lands after the frame asked for is retried from earlier key frames this many times
// before decoding starts again at the beginning of the file.
constexpr int kSeekRetries = 3;
// The frame index takes 24 bytes a frame: ten million frames are over 100 hours at 25 frames a second.
constexpr int64_t kMaxFrames = 10'000'000;
// Decoded frames held ahead of the caller: at most this many bytes of pictures, and 2 to 8 frames.
constexpr int64_t kQueueBytes = 64LL * 1024 * 1024;
constexpr size_t kMinQueue = 2, kMaxQueue = 8;
// A frame that takes longer than this to decode is handed over at once: next to it a thread
// wake-up costs nothing worth saving.
constexpr auto kSlowDecode = std::chrono::milliseconds(2);

struct FormatOptions {
    AVDictionary* dict = nullptr;
    FormatOptions() {
        av_dict_set(&dict, "protocol_whitelist", kProtocols, 0);
        av_dict_set(&dict, "format_whitelist", kFormats, 0);
    }
    ~FormatOptions() { av_dict_free(&dict); }
};

bool openFormat(AVFormatContext*& format, const std::string& path) {
    FormatOptions options;
    if (avformat_open_input(&format, path.c_str(), nullptr, &options.dict) < 0) return false;
    // Finding the streams decodes a first frame: its decoder gets the cap as well.
    std::vector<AVDictionary*> decoders(format->nb_streams, nullptr);
    for (AVDictionary*& d : decoders) av_dict_set_int(&d, "max_pixels", kMaxFramePixels, 0);
    const bool found = avformat_find_stream_info(format, decoders.data()) >= 0;
    for (AVDictionary*& d : decoders) av_dict_free(&d);
    return found;
}

void quietLibraries() {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);  // damaged files are reported to the user, not on stderr
        return true;
    }();
    (void)quiet;
}

// One decoded frame (or why there is none) and its number.
struct Slot {
    AVFrame* frame = av_frame_alloc();
    ReadStatus status = ReadStatus::End;
    int64_t number = -1;
    std::string error;
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { av_frame_free(&frame); }
    void clear() {
        if (frame) av_frame_unref(frame);
        error.clear();
    }
};

}  // namespace

struct VideoReader::Impl {
    std::string name;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = nullptr;
    AVFrame* last = av_frame_alloc();     // the frame nextFrame gave last
    AVFrame* cropped = av_frame_alloc();  // a reference to it with the crop window applied
    Picture whole;                        // an RGB frame's window before it is stretched
    AVFrame* sampled = av_frame_alloc();  // a YUV frame's nearest samples at the size asked for
    uint8_t* rgb = nullptr;               // swscale's output
    size_t rgbSize = 0;
    std::vector<int> columns;
    int stream = -1;
    int width = 0, height = 0;
    double rate = 25;
    int64_t count = 0;

    // The frame index. With time stamps, times[i] is frame i's presentation time (stream time base)
    // and a decoded frame is known by its time stamp; without, frames are counted from the start.
    bool timed = false;
    std::vector<int64_t> times;
    struct Key {
        int64_t number;
        int64_t seekTime;
    };
    std::vector<Key> keys;
    int64_t seekStart = 0;  // time stamp of the first packet
    bool byteSeekToStart = false;

    // Decoder side: the worker's while it runs, the caller's while it is paused.
    bool drained = false;
    int badPackets = 0;
    int64_t counted = 0;     // frames decoded since the start, without time stamps
    int64_t lastNumber = -1;  // of the last frame the decoder produced

    // Caller side.
    int64_t next = 0;
    bool haveLast = false;

    // Decoded frames wait in a queue, in the order the decoder gave them; a slot that holds no frame
    // (the end, an error) is the last one. A worker thread keeps decoding while the caller converts,
    // so decoding never waits for the caller. Each side wakes the other only once several frames are
    // ready or free again: on a busy or virtual machine a thread wake-up can cost as much as
    // converting a frame.
    std::deque<std::unique_ptr<Slot>> queue;
    std::vector<std::unique_ptr<Slot>> spare;
    size_t depth = kMinQueue, batch = 1;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable toWorker, toCaller;
    bool running = false, busy = false, quit = false, callerWaits = false;

    ~Impl() {
        if (worker.joinable()) {
            {
                std::lock_guard lock(mutex);
                quit = true;
            }
            toWorker.notify_all();
            worker.join();
        }
        queue.clear();
        spare.clear();
        sws_freeContext(sws);
        av_freep(&rgb);
        av_frame_free(&sampled);
        av_frame_free(&cropped);
        av_frame_free(&last);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // How many frames to hold ahead: by the size of a decoded picture.
    void sizeQueue() {
        const auto fmt = static_cast<AVPixelFormat>(codec->pix_fmt);
        int bytes = fmt != AV_PIX_FMT_NONE ? av_image_get_buffer_size(fmt, width, height, 1) : -1;
        if (bytes <= 0) bytes = width * height * 4;
        depth = static_cast<size_t>(std::clamp<int64_t>(kQueueBytes / std::max(bytes, 1), kMinQueue, kMaxQueue));
        batch = std::max<size_t>(1, depth / 2);
    }

    // Under the lock (or while the worker is paused).
    bool queueEnded() const { return !queue.empty() && queue.back()->status != ReadStatus::Frame; }
    std::unique_ptr<Slot> takeSpare() {
        if (spare.empty()) return std::make_unique<Slot>();
        std::unique_ptr<Slot> s = std::move(spare.back());
        spare.pop_back();
        return s;
    }
    void recycle(std::unique_ptr<Slot> s) {
        s->clear();
        spare.push_back(std::move(s));
    }
    void clearQueue() {
        while (!queue.empty()) {
            recycle(std::move(queue.front()));
            queue.pop_front();
        }
    }

    void startWorker() {
        running = true;
        worker = std::thread([this] {
            std::unique_lock lock(mutex);
            for (;;) {
                toWorker.wait(lock, [this] { return quit || (running && queue.size() < depth && !queueEnded()); });
                if (quit) return;
                busy = true;
                std::unique_ptr<Slot> slot = takeSpare();
                lock.unlock();
                const auto t0 = std::chrono::steady_clock::now();
                decodeInto(*slot);
                const bool slow = std::chrono::steady_clock::now() - t0 > kSlowDecode;
                lock.lock();
                busy = false;
                const bool ends = slot->status != ReadStatus::Frame;
                queue.push_back(std::move(slot));
                if (!running || (callerWaits && (ends || slow || queue.size() >= batch))) toCaller.notify_all();
            }
        });
    }
    // The caller takes the decoder: the worker finishes the frame it is on and waits.
    void pause() {
        std::unique_lock lock(mutex);
        running = false;
        toCaller.wait(lock, [this] { return !busy; });
    }
    void resume() {
        {
            std::lock_guard lock(mutex);
            running = true;
        }
        toWorker.notify_all();
    }
    // The first slot of the queue, waited for. The worker only ever adds at the back, so the slot
    // stays the caller's until popFront.
    Slot& front() {
        std::unique_lock lock(mutex);
        if (queue.empty()) {
            callerWaits = true;
            toCaller.wait(lock, [this] { return !queue.empty(); });
            callerWaits = false;
        }
        return *queue.front();
    }
    void popFront() {
        bool room;
        {
            std::lock_guard lock(mutex);
            recycle(std::move(queue.front()));
            queue.pop_front();
            room = queue.size() + batch <= depth;
        }
        if (room) toWorker.notify_all();
    }

    // Frame number of a decoded frame.
    int64_t identify(const AVFrame& f) {
        if (!timed) return counted++;
        const int64_t t = f.best_effort_timestamp;
        if (t == AV_NOPTS_VALUE) return lastNumber + 1;
        return nearestFrame(t);
    }
    int64_t nearestFrame(int64_t t) const {
        auto it = std::lower_bound(times.begin(), times.end(), t);
        if (it == times.end()) return static_cast<int64_t>(times.size()) - 1;
        int64_t i = it - times.begin();
        if (i > 0 && t - times[i - 1] < *it - t) --i;
        return i;
    }

    // A decoder that refuses a frame's size (past the cap, or none at all) is left without one.
    bool sizeRefused() const { return codec->width <= 0 || codec->height <= 0; }
    std::string frameTooLarge() const {
        return "The video of " + name + " cannot be read after frame " + std::to_string(lastNumber + 1) +
               ": the next frame is too large (more than " + std::to_string(kMaxFramePixels / 1'000'000) +
               " million pixels).";
    }

    // Decodes the next frame into the slot: a frame, the end of the stream or an error.
    void decodeInto(Slot& s) {
        s.clear();
        if (!s.frame) {
            s.status = ReadStatus::Error;
            s.error = "Out of memory while decoding " + name + ".";
            return;
        }
        for (;;) {
            int rc = avcodec_receive_frame(codec, s.frame);
            if (rc == 0) {
                s.number = lastNumber = identify(*s.frame);
                // A damaged stream can decode to more frames than it has packets: the index is the
                // video's length, so a frame past it is the end.
                if (s.number >= count) {
                    av_frame_unref(s.frame);
                    s.status = ReadStatus::End;
                    return;
                }
                s.status = ReadStatus::Frame;
                return;
            }
            if (rc == AVERROR_EOF || (rc == AVERROR(EAGAIN) && drained)) {
                s.status = ReadStatus::End;
                return;
            }
            if (rc != AVERROR(EAGAIN)) {
                s.status = ReadStatus::Error;
                s.error = sizeRefused() ? frameTooLarge()
                                        : "The video of " + name + " cannot be decoded after frame " +
                                              std::to_string(lastNumber + 1) + ".";
                return;
            }
            rc = av_read_frame(format, packet);
            if (rc < 0) {
                avcodec_send_packet(codec, nullptr);  // drain what the decoder still holds
                drained = true;
                continue;
            }
            if (packet->stream_index == stream) {
                rc = avcodec_send_packet(codec, packet);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    if (sizeRefused()) {
                        av_packet_unref(packet);
                        s.status = ReadStatus::Error;
                        s.error = frameTooLarge();
                        return;
                    }
                    if (++badPackets > kMaxBadPacketsInARow) {
                        av_packet_unref(packet);
                        s.status = ReadStatus::Error;
                        s.error = "The video of " + name + " is damaged after frame " +
                                  std::to_string(lastNumber + 1) + ".";
                        return;
                    }
                } else {
                    badPackets = 0;
                }
            }
            av_packet_unref(packet);
        }
    }

    // Moves the demuxer to a key frame (or the start, key < 0) and empties the decoder.
    bool seekToKey(int key) {
        int rc;
        if (key >= 0) {
            rc = av_seek_frame(format, stream, keys[static_cast<size_t>(key)].seekTime, AVSEEK_FLAG_BACKWARD);
        } else {
            rc = byteSeekToStart ? av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) : -1;
            if (rc < 0) rc = avformat_seek_file(format, stream, INT64_MIN, seekStart, seekStart, 0);
        }
        avcodec_flush_buffers(codec);
        drained = false;
        badPackets = 0;
        counted = 0;
        lastNumber = key >= 0 ? keys[static_cast<size_t>(key)].number - 1 : -1;
        return rc >= 0;
    }

    // Leaves frame n (or the first decodable frame after it) decoded first in the queue, which is
    // empty and the worker paused.
    bool seek(int64_t n, std::string& error) {
        std::unique_ptr<Slot> ready = takeSpare();
        auto give = [&] { queue.push_back(std::move(ready)); };
        int key = -1;
        if (timed) {
            auto it = std::upper_bound(keys.begin(), keys.end(), n,
                                       [](int64_t v, const Key& k) { return v < k.number; });
            key = static_cast<int>(it - keys.begin()) - 1;
        }
        for (int attempt = 0;; ++attempt) {
            if (attempt >= kSeekRetries) key = -1;
            if (!seekToKey(key) && key < 0) {
                error = "The video of " + name + " cannot be wound back.";
                recycle(std::move(ready));
                return false;
            }
            bool first = true;
            for (;;) {
                decodeInto(*ready);
                if (ready->status != ReadStatus::Frame) {
                    if (first && key >= 0) break;  // landed past the end: start earlier
                    if (ready->status == ReadStatus::Error) {
                        error = ready->error;
                        recycle(std::move(ready));
                        return false;
                    }
                    give();  // the frame lies beyond what can be decoded: nextFrame gives the end
                    return true;
                }
                if (first && ready->number > n && key >= 0) break;  // landed too late
                first = false;
                if (ready->number >= n) {
                    give();
                    return true;
                }
            }
            ready->clear();
            --key;
        }
    }

    // A frame drawn onto a w x h picture by swscale, nearest pixel. swscale's vector code writes past
    // the end of a line, so it draws into an aligned buffer with room to spare, copied out after.
    bool scale(const AVFrame& from, int w, int h, Picture& out) {
        sws = sws_getCachedContext(sws, from.width, from.height, static_cast<AVPixelFormat>(from.format), w, h,
                                   AV_PIX_FMT_RGB0, SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws) return false;
        const int stride = FFALIGN(w * 4, 64);
        const size_t need = static_cast<size_t>(stride) * (static_cast<size_t>(h) + 1) + 64;
        if (rgbSize < need) {
            av_freep(&rgb);
            rgb = static_cast<uint8_t*>(av_malloc(need));
            rgbSize = rgb ? need : 0;
            if (!rgb) return false;
        }
        uint8_t* dst[4] = {rgb, nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        if (sws_scale(sws, from.data, from.linesize, 0, from.height, dst, dstStride) != h) return false;
        if (out.width != w || out.height != h) out = Picture(w, h);
        // RGB0 is the bytes R, G, B, 0: on this little-endian machine the picture's 0x00BBGGRR.
        for (int y = 0; y < h; ++y)
            std::memcpy(out.pixels.data() + static_cast<size_t>(y) * w, rgb + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(w) * 4);
        return true;
    }

    static bool isPlanarYuv8(const AVPixFmtDescriptor* d) {
        if (!d || d->nb_components != 3) return false;
        if (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_HWACCEL |
                        AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_ALPHA))
            return false;
        if (!(d->flags & AV_PIX_FMT_FLAG_PLANAR)) return false;
        for (int i = 0; i < 3; ++i)
            if (d->comp[i].plane != i || d->comp[i].depth != 8 || d->comp[i].step != 1 || d->comp[i].shift != 0)
                return false;
        return true;
    }

    // Planar 8-bit YUV (nearly every video): the nearest samples are picked here, plane by plane,
    // into a w x h frame of the same format that swscale then only converts. swscale's own point
    // scaler filters every source line and costs about as much as decoding the frame.
    bool sampleYuv(const AVFrame& from, const AVPixFmtDescriptor* d, int w, int h) {
        if (sampled->width != w || sampled->height != h || sampled->format != from.format) {
            av_frame_unref(sampled);
            sampled->width = w;
            sampled->height = h;
            sampled->format = from.format;
            if (av_frame_get_buffer(sampled, 0) < 0) return false;
        }
        for (int i = 0; i < 3; ++i) {
            const int sx = i ? d->log2_chroma_w : 0, sy = i ? d->log2_chroma_h : 0;
            const int pw = AV_CEIL_RSHIFT(w, sx), ph = AV_CEIL_RSHIFT(h, sy);
            const int64_t lastCol = AV_CEIL_RSHIFT(from.width, sx) - 1, lastRow = AV_CEIL_RSHIFT(from.height, sy) - 1;
            // The centre of each output pixel, mapped onto the window.
            auto source = [](int64_t o, int64_t out, int64_t in) { return (2 * o + 1) * in / (2 * out); };
            columns.resize(static_cast<size_t>(pw));
            for (int x = 0; x < pw; ++x)
                columns[static_cast<size_t>(x)] =
                    static_cast<int>(std::min(lastCol, source(int64_t{x} << sx, w, from.width) >> sx));
            for (int y = 0; y < ph; ++y) {
                const int64_t row = std::min(lastRow, source(int64_t{y} << sy, h, from.height) >> sy);
                const uint8_t* in = from.data[i] + row * from.linesize[i];
                uint8_t* o = sampled->data[i] + static_cast<ptrdiff_t>(y) * sampled->linesize[i];
                for (int x = 0; x < pw; ++x) o[x] = in[columns[static_cast<size_t>(x)]];
            }
        }
        return true;
    }

    bool convert(const AVFrame& f, Picture& out, CropWindow c, int w, int h) {
        if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxPicturePixels) return false;
        if (f.width <= 0 || f.height <= 0) return false;
        // The window is given in the size the file announced; a stream can change size midway.
        if (f.width != width || f.height != height) {
            c.x = static_cast<int>(static_cast<int64_t>(c.x) * f.width / std::max(1, width));
            c.width = static_cast<int>(static_cast<int64_t>(c.width) * f.width / std::max(1, width));
            c.y = static_cast<int>(static_cast<int64_t>(c.y) * f.height / std::max(1, height));
            c.height = static_cast<int>(static_cast<int64_t>(c.height) * f.height / std::max(1, height));
        }
        c.width = std::clamp(c.width, 1, f.width);
        c.height = std::clamp(c.height, 1, f.height);
        c.x = std::clamp(c.x, 0, f.width - c.width);
        c.y = std::clamp(c.y, 0, f.height - c.height);
        if (av_frame_ref(cropped, &f) < 0) return false;
        cropped->crop_left = static_cast<size_t>(c.x);
        cropped->crop_top = static_cast<size_t>(c.y);
        cropped->crop_right = static_cast<size_t>(f.width - c.x - c.width);
        cropped->crop_bottom = static_cast<size_t>(f.height - c.y - c.height);
        bool ok = av_frame_apply_cropping(cropped, AV_FRAME_CROP_UNALIGNED) >= 0;
        // swscale resizes RGB through YUV, which would change the colours of lossless RGB video:
        // such frames are converted at their own size and stretched here.
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(cropped->format));
        const bool rgb = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB) && (cropped->width != w || cropped->height != h);
        if (ok && rgb) {
            ok = scale(*cropped, cropped->width, cropped->height, whole);
            if (ok) out = stretchPicture(whole, w, h);
        } else if (ok && isPlanarYuv8(desc)) {
            ok = sampleYuv(*cropped, desc, w, h) && scale(*sampled, w, h, out);
        } else if (ok) {
            ok = scale(*cropped, w, h, out);
        }
        av_frame_unref(cropped);
        return ok;
    }

    // Reads every packet of the video stream once: the frame count, time stamps and key frames.
    bool buildIndex(const std::string& path, std::string& error) {
        AVFormatContext* scan = nullptr;
        struct Close {
            AVFormatContext*& f;
            ~Close() { avformat_close_input(&f); }
        } closeScan{scan};
        if (!openFormat(scan, path) || static_cast<int>(scan->nb_streams) <= stream) {
            error = "The video file " + path + " cannot be read.";
            return false;
        }
        for (unsigned i = 0; i < scan->nb_streams; ++i)
            if (static_cast<int>(i) != stream) scan->streams[i]->discard = AVDISCARD_ALL;
        struct Entry {
            int64_t pts, dts;
            bool key;
        };
        std::vector<Entry> entries;
        AVPacket* p = av_packet_alloc();
        if (!p) return false;
        while (av_read_frame(scan, p) >= 0) {
            if (p->stream_index == stream && p->size > 0) entries.push_back({p->pts, p->dts, (p->flags & AV_PKT_FLAG_KEY) != 0});
            av_packet_unref(p);
            if (static_cast<int64_t>(entries.size()) > kMaxFrames) break;
        }
        av_packet_free(&p);
        if (entries.empty()) {
            error = "The video of " + path + " holds no frames.";
            return false;
        }
        if (static_cast<int64_t>(entries.size()) > kMaxFrames) {
            error = "The video of " + path + " has too many frames.";
            return false;
        }
        count = static_cast<int64_t>(entries.size());
        byteSeekToStart = std::string_view(format->iformat->name).find("mpeg") != std::string_view::npos ||
                          std::string_view(format->iformat->name) == "m4v";

        // Frames are known by their time stamps only where every frame has its own. MPEG program
        // streams put several frames in one packet and stamp only the first, and after a seek the
        // demuxer's guesses for the others are off by half a frame: there frames are counted from
        // the start of the file instead.
        bool allPts = true;
        for (const Entry& e : entries) allPts = allPts && e.pts != AV_NOPTS_VALUE;
        timed = false;
        if (allPts) {
            times.clear();
            for (const Entry& e : entries) times.push_back(e.pts);
            std::sort(times.begin(), times.end());
            timed = std::adjacent_find(times.begin(), times.end()) == times.end();
        }
        keys.clear();
        if (timed) {
            for (const Entry& e : entries)
                if (e.key) keys.push_back({nearestFrame(e.pts), e.dts != AV_NOPTS_VALUE ? e.dts : e.pts});
            std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.number < b.number; });
        } else {
            times.clear();
        }
        seekStart = entries[0].dts != AV_NOPTS_VALUE ? entries[0].dts : 0;
        return true;
    }
};

VideoReader::VideoReader(int decoderThreads) : decoderThreads_(decoderThreads) {}
VideoReader::~VideoReader() = default;

void VideoReader::close() { impl_.reset(); }
bool VideoReader::isOpen() const { return impl_ != nullptr; }
int VideoReader::width() const { return impl_ ? impl_->width : 0; }
int VideoReader::height() const { return impl_ ? impl_->height : 0; }
double VideoReader::frameRate() const { return impl_ ? impl_->rate : 0; }
int64_t VideoReader::frameCount() const { return impl_ ? impl_->count : 0; }
int64_t VideoReader::position() const { return impl_ ? impl_->next : 0; }

bool VideoReader::open(const std::string& path, std::string& error) {
    close();
    quietLibraries();
    auto d = std::make_unique<Impl>();
    d->name = path;
    // A named pipe or a device would hold FFmpeg's open (and the window) until someone writes to
    // it; a file FFmpeg cannot open would pass for one that holds no video.
    if (const InputFile file(path); !file.ok()) {
        error = cannotOpenText("the video file", path, file.reason());
        return false;
    }
    if (!d->packet || !d->last || !d->cropped || !d->sampled) {
        error = "Out of memory while opening " + path + ".";
        return false;
    }
    if (!openFormat(d->format, path)) {
        error = cannotOpenText("the video file", path, "it is not a video this program can read");
        return false;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        error = "The file " + path + " holds no video this program can show.";
        return false;
    }
    AVStream* st = d->format->streams[d->stream];
    for (unsigned i = 0; i < d->format->nb_streams; ++i)
        if (static_cast<int>(i) != d->stream) d->format->streams[i]->discard = AVDISCARD_ALL;
    d->width = st->codecpar->width;
    d->height = st->codecpar->height;
    if (d->width <= 0 || d->height <= 0) {
        error = "The video of " + path + " has no usable picture size.";
        return false;
    }
    if (static_cast<int64_t>(d->width) * d->height > kMaxFramePixels) {
        error = cannotOpenText("the video file", path,
                               "it is too large (" + std::to_string(d->width) + " x " + std::to_string(d->height) +
                                   " pixels a frame, at most " + std::to_string(kMaxFramePixels / 1'000'000) +
                                   " million)");
        return false;
    }
    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec || avcodec_parameters_to_context(d->codec, st->codecpar) < 0) {
        error = "The video of " + path + " cannot be decoded.";
        return false;
    }
    d->codec->thread_count = decoderThreads_;
    d->codec->max_pixels = kMaxFramePixels;
    if (avcodec_open2(d->codec, decoder, nullptr) < 0) {
        error = "The video of " + path + " cannot be decoded.";
        return false;
    }
    AVRational r = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (r.num > 0 && r.den > 0) d->rate = std::clamp(av_q2d(r), 1.0, 240.0);
    if (!d->buildIndex(path, error)) return false;
    d->sizeQueue();
    d->startWorker();
    impl_ = std::move(d);
    return true;
}

bool VideoReader::seekToFrame(int64_t n, std::string& error) {
    if (!impl_) {
        error = "No video is open.";
        return false;
    }
    Impl& d = *impl_;
    if (n < 0 || n >= d.count) {
        error = "Frame " + std::to_string(n) + " is not in the video (frames 0 to " + std::to_string(d.count - 1) + ").";
        return false;
    }
    d.pause();
    struct Resume {
        Impl& d;
        ~Resume() { d.resume(); }
    } resume{d};
    // A frame at or a little ahead of the decoder is reached by decoding on (nextFrame drops the
    // frames before it); without time stamps every frame ahead is, and one behind by starting again.
    const int64_t decoderAt = d.queue.empty()                                 ? d.lastNumber + 1
                              : d.queue.front()->status == ReadStatus::Frame ? d.queue.front()->number
                                                                             : INT64_MAX;
    if (n >= decoderAt && (!d.timed || n - decoderAt < static_cast<int64_t>(d.depth))) {
        d.next = n;
        return true;
    }
    if (!d.timed) {
        d.clearQueue();
        if (!d.seekToKey(-1)) {
            error = "The video of " + d.name + " cannot be wound back.";
            return false;
        }
        d.next = n;
        return true;
    }
    d.clearQueue();
    d.next = n;
    return d.seek(n, error);
}

ReadStatus VideoReader::nextFrame(Picture& out, const CropWindow& crop, int width, int height, std::string& error) {
    if (!impl_) {
        error = "No video is open.";
        return ReadStatus::Error;
    }
    Impl& d = *impl_;
    for (;;) {
        Slot& s = d.front();
        if (s.status != ReadStatus::Frame) {
            error = s.error;
            const ReadStatus status = s.status;
            d.popFront();  // asked again, the decoder is asked again
            return status;
        }
        if (s.number >= d.next) {
            av_frame_unref(d.last);
            av_frame_move_ref(d.last, s.frame);
            d.haveLast = true;
            d.next = s.number + 1;
            d.popFront();
            break;
        }
        d.popFront();  // before the frame asked for: left over from a seek
    }
    if (!d.convert(*d.last, out, crop, width, height)) {
        error = "A frame of " + d.name + " cannot be converted to a picture.";
        return ReadStatus::Error;
    }
    return ReadStatus::Frame;
}

bool VideoReader::lastFrameAgain(Picture& out, const CropWindow& crop, int width, int height) {
    return impl_ && impl_->haveLast && impl_->convert(*impl_->last, out, crop, width, height);
}

}  // namespace ledshow
