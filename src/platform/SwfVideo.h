#pragma once
// The video streams embedded in an SWF movie (DefineVideoStream / VideoFrame): Sorenson H.263
// (FLV1) and VP6 frames decoded through libavcodec. A frame is decoded in order from the last key
// frame at or before it, so frames can be asked for in any order.
#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "platform/SwfTypes.h"

namespace ledshow::swf {

class VideoDecoder {
public:
    // codec: 2 Sorenson H.263, 4 VP6, 5 VP6 with alpha (its alpha is not shown).
    VideoDecoder(int codec, int width, int height);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool supported() const;
    // Frame n of the stream, or null when it cannot be decoded. Reaching it decodes the frames from
    // the key frame before it (or from where the decoder stands): when they would take more than
    // `pixelsLeft` pixels none is decoded and `tooCostly` is set; otherwise their pixels are taken
    // from `pixelsLeft`.
    BitmapPtr frame(const std::map<uint16_t, std::span<const uint8_t>>& frames, int n, uint64_t& pixelsLeft,
                    bool& tooCostly);
    // Whether the frame's data starts a key frame.
    static bool isKeyFrame(int codec, std::span<const uint8_t> data);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace ledshow::swf
