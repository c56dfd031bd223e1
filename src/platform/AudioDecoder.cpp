#include "platform/AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>

#include "platform/FileKind.h"

namespace ledshow {

namespace {

constexpr int kMaxSampleRate = 768000;
constexpr int kMaxChannels = 64;
// Damaged files can yield an endless run of undecodable packets; give up after this many in a row.
constexpr int kMaxBadPacketsInARow = 200;

// Only the sound formats the dialogs offer (mp3 and wav) reach FFmpeg's readers and decoders, and
// only as local files: a file named like a sound but holding anything else is refused by the
// probe instead of reaching an image or video decoder.
constexpr const char* kFormats = "mp3,wav";
constexpr const char* kCodecs =
    "mp1,mp1float,mp2,mp2float,mp3,mp3float,pcm_u8,pcm_s16le,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le,"
    "pcm_alaw,pcm_mulaw,adpcm_ms,adpcm_ima_wav,gsm_ms";
constexpr const char* kProtocols = "file";

// No open or read may hold the window longer than this (a file on a stalled network share).
constexpr auto kBlockingLimit = std::chrono::seconds(3);

}  // namespace

struct AudioDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int rate = 0;
    int channels = 0;
    double duration = 0;
    // The converter's input as last configured; a change mid-stream rebuilds it.
    int swrFormat = -1, swrRate = 0, swrChannels = 0;
    std::vector<float> converted;  // interleaved, all channels of one frame
    std::vector<float> pending;    // stereo frames decoded but not yet handed out
    size_t pendingPos = 0;
    bool flushed = false;
    bool finished = false;
    int badPackets = 0;
    std::chrono::steady_clock::time_point deadline;

    void startDeadline() { deadline = std::chrono::steady_clock::now() + kBlockingLimit; }
    static int interrupted(void* self) {
        return std::chrono::steady_clock::now() > static_cast<Impl*>(self)->deadline ? 1 : 0;
    }

    ~Impl() {
        swr_free(&swr);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool configureConverter(const AVFrame& f) {
        if (swr && swrFormat == f.format && swrRate == f.sample_rate && swrChannels == f.ch_layout.nb_channels)
            return true;
        swr_free(&swr);
        AVChannelLayout layout;
        if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&f.ch_layout) == 0)
            av_channel_layout_default(&layout, f.ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &f.ch_layout) < 0)
            return false;
        // Same layout and rate on both sides: only the sample format changes, so no channel is
        // mixed into another and the levels stay exactly those of the file.
        int rc = swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLT, f.sample_rate, &layout,
                                     static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (rc < 0 || !swr || swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        swrFormat = f.format;
        swrRate = f.sample_rate;
        swrChannels = f.ch_layout.nb_channels;
        return true;
    }

    // Converts the decoded frame and appends it to pending as stereo.
    void takeFrame() {
        const AVFrame& f = *frame;
        int ch = f.ch_layout.nb_channels;
        if (ch < 1 || ch > kMaxChannels || f.nb_samples <= 0 || f.sample_rate != rate) return;
        if (!configureConverter(f)) return;
        int room = swr_get_out_samples(swr, f.nb_samples);
        if (room <= 0) return;
        converted.resize(static_cast<size_t>(room) * ch);
        auto* out = reinterpret_cast<uint8_t*>(converted.data());
        int n = swr_convert(swr, &out, room, const_cast<const uint8_t**>(f.extended_data), f.nb_samples);
        if (n <= 0) return;
        size_t base = pending.size();
        pending.resize(base + static_cast<size_t>(n) * 2);
        for (int i = 0; i < n; ++i) {
            const float* s = &converted[static_cast<size_t>(i) * ch];
            pending[base + 2 * i] = s[0];
            pending[base + 2 * i + 1] = ch > 1 ? s[1] : s[0];
        }
    }

    // Decodes until at least one more frame is pending or the stream ends.
    void decodeMore() {
        while (!finished) {
            int rc = avcodec_receive_frame(codec, frame);
            if (rc == 0) {
                takeFrame();
                av_frame_unref(frame);
                return;
            }
            if (rc == AVERROR_EOF) {
                finished = true;
                return;
            }
            if (rc != AVERROR(EAGAIN)) {
                finished = true;
                return;
            }
            if (flushed) {
                finished = true;
                return;
            }
            startDeadline();
            rc = av_read_frame(format, packet);
            if (rc < 0) {
                avcodec_send_packet(codec, nullptr);  // drain what the decoder still holds
                flushed = true;
                continue;
            }
            if (packet->stream_index == stream) {
                if (avcodec_send_packet(codec, packet) < 0) {
                    if (++badPackets > kMaxBadPacketsInARow) finished = true;
                } else {
                    badPackets = 0;
                }
            }
            av_packet_unref(packet);
        }
    }
};

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

void AudioDecoder::close() { impl_.reset(); }
bool AudioDecoder::isOpen() const { return impl_ != nullptr; }
int AudioDecoder::sampleRate() const { return impl_ ? impl_->rate : 0; }
double AudioDecoder::durationSeconds() const { return impl_ ? impl_->duration : 0; }

bool AudioDecoder::open(const std::string& path, std::string& error) {
    close();
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_ERROR);  // damaged files are reported to the user, not on stderr
        return true;
    }();
    (void)quiet;
    // Anything but a regular file (a named pipe would block the open until someone writes to it)
    // is refused before FFmpeg sees it.
    if (const InputFile file(path); !file.ok()) {
        error = cannotOpenText("the sound file", path, file.reason());
        return false;
    }
    auto d = std::make_unique<Impl>();
    d->format = avformat_alloc_context();
    if (!d->format) {
        error = "Out of memory while opening " + path + ".";
        return false;
    }
    d->format->interrupt_callback = {&Impl::interrupted, d.get()};
    d->startDeadline();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "codec_whitelist", kCodecs, 0);
    av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
    // "file:" keeps a name with a colon in it from being taken for another protocol.
    const int opened = avformat_open_input(&d->format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {  // FFmpeg freed the context
        error = cannotOpenText("the sound file", path, "it is not a sound this program can read");
        return false;
    }
    if (avformat_find_stream_info(d->format, nullptr) < 0) {
        error = "The sound file " + path + " cannot be read.";
        return false;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        error = "The file " + path + " holds no sound this program can play.";
        return false;
    }
    AVStream* st = d->format->streams[d->stream];
    d->codec = avcodec_alloc_context3(decoder);
    AVDictionary* codecOptions = nullptr;
    av_dict_set(&codecOptions, "codec_whitelist", kCodecs, 0);
    const bool codecOpen = d->codec && avcodec_parameters_to_context(d->codec, st->codecpar) >= 0 &&
                           avcodec_open2(d->codec, decoder, &codecOptions) >= 0;
    av_dict_free(&codecOptions);
    if (!codecOpen) {
        error = "The sound of " + path + " cannot be decoded.";
        return false;
    }
    d->rate = d->codec->sample_rate;
    d->channels = d->codec->ch_layout.nb_channels;
    if (d->rate <= 0 || d->rate > kMaxSampleRate || d->channels < 1 || d->channels > kMaxChannels) {
        error = "The sound of " + path + " has an unsupported format.";
        return false;
    }
    if (d->format->duration > 0) d->duration = static_cast<double>(d->format->duration) / AV_TIME_BASE;
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->packet || !d->frame) {
        error = "Out of memory while opening " + path + ".";
        return false;
    }
    impl_ = std::move(d);
    return true;
}

size_t AudioDecoder::read(std::vector<float>& out, size_t maxFrames) {
    if (!impl_ || maxFrames == 0) return 0;
    Impl& d = *impl_;
    size_t given = 0;
    while (given < maxFrames) {
        size_t available = (d.pending.size() - d.pendingPos) / 2;
        if (available == 0) {
            d.pending.clear();
            d.pendingPos = 0;
            if (d.finished) break;
            d.decodeMore();
            continue;
        }
        size_t n = std::min(available, maxFrames - given);
        out.insert(out.end(), d.pending.begin() + static_cast<ptrdiff_t>(d.pendingPos),
                   d.pending.begin() + static_cast<ptrdiff_t>(d.pendingPos + 2 * n));
        d.pendingPos += 2 * n;
        given += n;
    }
    return given;
}

}  // namespace ledshow
