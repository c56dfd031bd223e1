#pragma once
// Video files read through FFmpeg. Opening reads the packets of the best video stream once, without
// decoding them, to count the frames and note their time stamps and key frames (the count the
// container states is not trusted). Seeking starts at the last key frame at or before the frame
// asked for and decodes up to it, so every frame number gives that exact frame (a frame a little
// ahead is reached by decoding on). While the caller converts, a worker thread decodes up to eight
// frames ahead. Sound is ignored. The file is untrusted:
// only local files and a list of video containers are opened, and anything FFmpeg cannot make
// sense of ends in a clear error, never in a crash.
#include <memory>

#include "platform/VideoSource.h"

namespace ledshow {

class VideoReader final : public VideoSource {
public:
    // decoderThreads: threads libavcodec may use (0: its own choice).
    explicit VideoReader(int decoderThreads = 0);
    ~VideoReader() override;
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    bool open(const std::string& path, std::string& error) override;
    void close();
    bool isOpen() const override;

    int width() const override;
    int height() const override;
    double frameRate() const override;
    int64_t frameCount() const override;

    bool seekToFrame(int64_t n, std::string& error) override;
    int64_t position() const override;
    ReadStatus nextFrame(Picture& out, const CropWindow& crop, int width, int height, std::string& error) override;
    bool lastFrameAgain(Picture& out, const CropWindow& crop, int width, int height) override;

private:
    struct Impl;
    int decoderThreads_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ledshow
