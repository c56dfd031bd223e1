/*
 * Plays a playlist. openCurrent opens the decoder, resets the analyzer to the file's rate and
 * starts the sink. pump then moves frames from the decoder through the analyzer and the gain into
 * the sink. At the end of a file the player goes on to the next file, or closes after the last
 * one. SilentSink sets its pace by the clock: it compares the frames written with the time since
 * start.
 */
#include "platform/AudioPlayer.h"

#include <algorithm>

#include "platform/BusyGuard.h"

namespace ledshow {

bool SilentSink::start(int sampleRate) {
    rate_ = sampleRate;
    startMs_ = clock_.nowMs();
    written_ = 0;
    return true;
}

size_t SilentSink::framesWanted() {
    if (rate_ <= 0) return 0;
    int64_t elapsed = std::max<int64_t>(0, clock_.nowMs() - startMs_);
    // After 1500 ms at 44100 Hz, 66150 frames are due, and the frames already written are
    // subtracted.
    auto due = static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(rate_) / 1000;
    return due > written_ ? static_cast<size_t>(due - written_) : 0;
}

void AudioPlayer::clear() {
    close();
    files_.clear();
    current_ = -1;
}

void AudioPlayer::setCurrentIndex(int index) {
    if (index >= 0 && index < static_cast<int>(files_.size())) current_ = index;
}

bool AudioPlayer::openCurrent() {
    close();
    if (files_.empty()) return false;
    // An index that is out of range, such as -1 before the first play, starts at the first file.
    if (current_ < 0 || current_ >= static_cast<int>(files_.size())) current_ = 0;
    if (onTrackChanged) onTrackChanged(current_);
    std::string error;
    if (!decoder_.open(files_[static_cast<size_t>(current_)], error)) {
        if (onError) onError(error);
        return false;
    }
    analyzer_.reset(decoder_.sampleRate());
    if (sink_ && !sink_->start(decoder_.sampleRate())) {
        decoder_.close();
        if (onError) onError("The sound device cannot play " + files_[static_cast<size_t>(current_)] + ".");
        return false;
    }
    return true;
}

void AudioPlayer::play() { openCurrent(); }

void AudioPlayer::next() {
    if (files_.empty()) return;
    // At the last file, next does not wrap: it reopens that file from its beginning.
    current_ = std::min(current_ + 1, static_cast<int>(files_.size()) - 1);
    openCurrent();
}

void AudioPlayer::previous() {
    if (files_.empty()) return;
    current_ = std::max(current_ - 1, 0);
    openCurrent();
}

void AudioPlayer::close() {
    if (!decoder_.isOpen()) return;
    decoder_.close();
    if (sink_) sink_->stop();
}

void AudioPlayer::trackEnded() {
    // The flush comes before openCurrent resets the analyzer, so the ended file's last part window
    // is still reported.
    analyzer_.flush(onPeak);
    if (current_ + 1 < static_cast<int>(files_.size())) {
        ++current_;
        openCurrent();
    } else {
        close();
    }
}

void AudioPlayer::pump() {
    // A peak handler may open a modal box whose event loop pumps again; the outer call owns the
    // buffer until it returns.
    if (pumping_ || !decoder_.isOpen() || !sink_) return;
    BusyGuard busy(pumping_);
    // After a stall (a modal dialog, a slow machine) catch up at most a second at a time.
    size_t want = std::min<size_t>(sink_->framesWanted(), static_cast<size_t>(decoder_.sampleRate()));
    // The isOpen check is repeated because an onPeak handler may have closed the player during the
    // previous pass.
    while (want > 0 && decoder_.isOpen()) {
        buffer_.clear();
        // Reading at most one window per pass keeps the buffer small and lets each window's peak
        // go out close to when it is written.
        size_t chunk = std::min(want, analyzer_.windowFrames());
        size_t got = decoder_.read(buffer_, chunk);
        if (got == 0) {
            trackEnded();
            return;
        }
        want -= got;
        // Peaks are measured before the gain is applied, so volume and balance do not change the
        // reported levels.
        analyzer_.feed(buffer_, onPeak);
        applyGain(buffer_, gain_);
        sink_->write(buffer_);
    }
}

}  // namespace ledshow
