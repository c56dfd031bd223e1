#pragma once
// Sound files (mp3, wav and whatever else FFmpeg reads) decoded to interleaved stereo float frames
// at the file's own sample rate. Mono files give the same samples on both sides; of files with
// more channels the first two are taken. The file is untrusted: anything FFmpeg cannot make sense
// of ends in a clear error, never in a crash.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ledshow {

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens the file's first audio stream. On failure returns false and fills error.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const;

    int sampleRate() const;
    double durationSeconds() const;  // 0 when the file does not say

    // Appends up to maxFrames stereo frames (L, R, L, R, ...) to out; returns how many were
    // appended. Returns 0 only at the end of the stream.
    size_t read(std::vector<float>& out, size_t maxFrames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ledshow
