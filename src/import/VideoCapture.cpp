/*
 * Captures a range of video frames into the show one at a time. start resets the state, holds To
 * to the video's length, seeks to From and opens an append batch. Each step reads one frame
 * through the zoom window, adjusts it and writes it into the batch's next record, and finish then
 * commits the batch. next_, to_, over_ and why_ carry the run between calls, and outcome turns a
 * short run into the message the user sees. Helpers parse the typed range and build the log lines.
 */
#include "import/VideoCapture.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace ledshow {

namespace {

// Only spaces and tabs are trimmed.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<int64_t> wholeNumber(std::string_view s) {
    s = trimmed(s);
    // from_chars does not accept a leading plus; a minus gets through and is rejected below.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Rejects empty text, values out of range, trailing characters such as "12a" and negatives; "
    // +7 " gives 7.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::string endsBefore(int64_t frame) { return "The video ends before frame #" + std::to_string(frame) + "."; }

// A sentence the log shows on its own, as the reason that follows "... frames were added: ".
std::string asReason(std::string sentence) {
    // E.g. "The video ends before frame #9." becomes "the video ends before frame #9.".
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

}  // namespace

OutputColor allowedOutputColor(OutputColor chosen, int colorMode) {
    const bool onePlane = colorMode == 0 || colorMode == 3;
    // E.g. Green in mode 3 becomes White; other modes keep any choice.
    if (onePlane && chosen != OutputColor::Red && chosen != OutputColor::White) return OutputColor::White;
    return chosen;
}

std::optional<CaptureRange> parseCaptureRange(std::string_view from, std::string_view to) {
    auto f = wholeNumber(from), t = wholeNumber(to);
    if (!f || !t) return std::nullopt;
    return CaptureRange{*f, *t};
}

// E.g. "abc" or "" gives 1.
int64_t reachFrameNumber(std::string_view from) { return wholeNumber(from).value_or(1); }

std::string totalFramesLine(int64_t count) { return "Total frame #" + std::to_string(count); }

std::string frameLine(int64_t i, int64_t count) { return "frame #" + std::to_string(i) + "of " + std::to_string(count); }

VideoCapture::VideoCapture(Show& show, VideoSource& source, const CaptureSettings& settings, Log log)
    : show_(show), source_(source), settings_(settings), log_(std::move(log)) {}

VideoCapture::~VideoCapture() = default;

bool VideoCapture::start(const CaptureRange& range, std::string& error) {
    // Every field is reset, so an object can be started again; over_ stays true until the seek
    // succeeds, so step does nothing after a failed or empty start.
    captured_ = 0;
    batch_.reset();
    why_.clear();
    over_ = true;
    stopped_ = false;
    // Taken from the range as typed, before To is held, so a shorter video makes outcome report
    // the missing frames; a To below From asks for 0.
    wanted_ = std::max<int64_t>(range.to - range.from, 0);
    const int64_t count = source_.frameCount();
    to_ = range.to;
    if (to_ > count) {
        to_ = count;
        log_("To is held to the video's " + std::to_string(count) + " frames.");
        // The reason is kept ahead of time, e.g. a 100-frame video gives "the video ends before
        // frame #100.".
        why_ = asReason(endsBefore(count));
    }
    next_ = range.from;
    // An empty range returns true with no batch and over_ still true, so step returns false at
    // once and finish commits nothing.
    if (next_ >= to_) return true;
    if (!source_.seekToFrame(next_, error)) {
        why_ = asReason(error);
        return false;
    }
    // The batch is opened only after the seek succeeds.
    batch_.emplace(FrameBatch::append(show_));
    over_ = false;
    return true;
}

bool VideoCapture::step() {
    if (over_) return false;
    if (next_ >= to_) {
        over_ = true;
        return false;
    }
    const SignGeometry& g = show_.geometry;
    std::string error;
    // The window is worked out from the source's size on every step.
    const CropWindow window = zoomWindow(settings_.zoom, source_.width(), source_.height());
    const ReadStatus status = source_.nextFrame(picture_, window, g.width, g.height, error);
    if (status != ReadStatus::Frame) {
        // At the end of the video, the log names the frame that was wanted; otherwise it shows the
        // source's error text.
        const std::string line = status == ReadStatus::End ? endsBefore(next_) : error;
        log_(line);
        why_ = asReason(line);
        over_ = true;
        return false;
    }
    adjustPicture(picture_, settings_.adjust);
    const std::span<uint8_t> pixels = batch_->next();
    if (pixels.empty()) {
        // The show cannot grow: the frames captured so far stay.
        why_ = batch_->fullReason();
        // The log line here carries the batch's reason through outcome.
        log_(outcome());
        over_ = true;
        return false;
    }
    PixelOptions options;
    options.toneCurve = settings_.nonLinear;
    options.planes = settings_.planes();
    writeFramePixels(picture_, g, options, pixels);
    ++captured_;
    // The frame number is taken from the source's position after the read, not from next_, so
    // frame numbers the video skips move next_ past them; e.g. position 42 logs frame 41 and next_
    // becomes 42.
    const int64_t shown = source_.position() - 1;
    log_(frameLine(shown, source_.frameCount()));
    next_ = shown + 1;
    if (next_ >= to_) over_ = true;
    return !over_;
}

std::string VideoCapture::outcome() const {
    // Empty when at least the wanted number of frames was captured.
    if (captured_ >= wanted_) return {};
    if (stopped_) {
        // A show holds far fewer frames than 32 bits count; only a To typed past that is cut.
        const auto wanted = static_cast<uint32_t>(std::min<int64_t>(wanted_, UINT32_MAX));
        return importOutcomeText({.done = static_cast<uint32_t>(captured_), .total = wanted, .cancelled = true},
                                 ImportTarget::Appended);
    }
    // Frame numbers the video skips inside the range are the only other way to come out short.
    return partialFramesText(static_cast<uint64_t>(captured_), static_cast<uint64_t>(wanted_), FrameTarget::Appended,
                             why_.empty() ? "the video skips frames in that range." : why_);
}

uint32_t VideoCapture::finish() {
    // There is no batch after an empty range or a failed start; over_ is set so that any later
    // step returns false.
    if (batch_) batch_->finish();
    over_ = true;
    return static_cast<uint32_t>(captured_);
}

}  // namespace ledshow
