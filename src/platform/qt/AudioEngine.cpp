/*
 * Plays the playlist and the live capture device and turns both into peak and meter signals. The
 * player writes through a DeviceSink, which falls back to a silent sink on the clock when no
 * output device takes the format, and a 10 ms timer moves the player along only while it is
 * playing. Live rendering opens a QAudioSource in the device's preferred format. Each readyRead
 * converts what has arrived to stereo floats, analyses it for peaks and echoes it to a second
 * DeviceSink used as a monitor. reportPeak is the one place both paths send their peaks through.
 */
#include "platform/qt/AudioEngine.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

#include "platform/BusyGuard.h"

namespace ledshow {

namespace {

// Interval of the timer that calls pump while the player is playing.
constexpr int kPumpMs = 10;
// About a tenth of a second of sound queued ahead of the device: peaks stay close to what is heard.
constexpr int kDeviceBufferMs = 100;

QList<QAudioDevice> captureDevices() { return QMediaDevices::audioInputs(); }

}  // namespace

// Plays on the default output device, or, where there is none or it refuses the format, into the
// silent sink on the clock.
class AudioEngine::DeviceSink final : public PcmSink {
public:
    explicit DeviceSink(Clock& clock) : silent_(clock) {}
    ~DeviceSink() override { stop(); }

    // Restarting first means a second start never leaves an old device sink open. The output is
    // always stereo 16-bit, so one frame is 4 bytes. If the device refuses the format or fails to
    // start, the sink is dropped and the silent sink takes over.
    bool start(int sampleRate) override {
        stop();
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isNull() && device.isFormatSupported(format)) {
            sink_ = std::make_unique<QAudioSink>(device, format);
            // 4 bytes per frame times the sample rate gives bytes per second; at 44100 Hz this is
            // 176400 × 100 / 1000 = 17640 bytes, that is 4410 frames or 100 ms.
            sink_->setBufferSize(static_cast<qsizetype>(sampleRate) * 4 * kDeviceBufferMs / 1000);
            io_ = sink_->start();
            if (io_ && sink_->error() == QAudio::NoError) return true;
            sink_.reset();
            io_ = nullptr;
        }
        return silent_.start(sampleRate);
    }
    size_t framesWanted() override {
        // bytesFree can be negative, so it is clamped at 0 before it is divided into 4-byte
        // frames.
        if (io_) return static_cast<size_t>(std::max<qsizetype>(0, sink_->bytesFree())) / 4;
        return silent_.framesWanted();
    }
    void write(std::span<const float> stereo) override {
        if (!io_) return silent_.write(stereo);
        // The floats are converted into the reused member buffer, so its memory carries over from
        // one write to the next.
        toS16(stereo, bytes_);
        io_->write(reinterpret_cast<const char*>(bytes_.data()), static_cast<qint64>(bytes_.size()));
    }
    void stop() override {
        if (sink_) sink_->stop();
        sink_.reset();
        io_ = nullptr;
        silent_.stop();
    }
    // False while the silent sink is in use, which is also the case for a monitor whose device
    // refused the capture rate.
    bool onDevice() const { return io_ != nullptr; }

private:
    SilentSink silent_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;
    std::vector<uint8_t> bytes_;
};

AudioEngine::AudioEngine(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), sink_(std::make_unique<DeviceSink>(clock)) {
    player_.setSink(sink_.get());
    player_.onPeak = [this](const PeakLevels& p) { reportPeak(p); };
    player_.onTrackChanged = [this](int i) { Q_EMIT trackChanged(i); };
    player_.onError = [this](const std::string& e) { Q_EMIT error(QString::fromStdString(e)); };
    timer_ = new QTimer(this);
    timer_->setInterval(kPumpMs);
    connect(timer_, &QTimer::timeout, this, &AudioEngine::pump);

    // The default capture device is chosen when it is listed; otherwise the first device is used.
    // device_ stays -1 only when there is no capture device at all.
    auto devices = captureDevices();
    QAudioDevice preferred = QMediaDevices::defaultAudioInput();
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].id() == preferred.id()) device_ = i;
    if (device_ < 0 && !devices.isEmpty()) device_ = 0;
}

AudioEngine::~AudioEngine() {
    stopCapture();
    player_.close();
}

QStringList AudioEngine::audioDevices() const {
    QStringList names;
    for (const QAudioDevice& d : captureDevices()) names << d.description();
    return names;
}

// Changing the device restarts live rendering on the new one if it was running. The input goes
// back to 0 because each device offers only one input.
void AudioEngine::setAudioDevice(int index) {
    if (index < 0 || index >= captureDevices().size()) return;
    bool wasRendering = rendering_;
    stopCapture();
    device_ = index;
    input_ = 0;
    Q_EMIT audioDeviceSelected();
    if (wasRendering) setRendering(true);
}

// Qt offers one input per device: the device's own capture line.
QStringList AudioEngine::audioInputs() const {
    return device_ >= 0 ? QStringList{QStringLiteral("Default")} : QStringList{};
}

void AudioEngine::setAudioInput(int index) {
    if (index >= 0 && index < audioInputs().size()) input_ = index;
}

// Values outside the range are clamped rather than refused; the level later scales captured
// samples as inputLevel_ / kVolumeMax.
void AudioEngine::setInputLevel(int level) { inputLevel_ = std::clamp(level, 0, kVolumeMax); }

bool AudioEngine::setRendering(bool on) {
    if (!on) {
        stopCapture();
        return true;
    }
    // A second call while rendering keeps the running capture instead of reopening it.
    if (rendering_) return true;
    auto devices = captureDevices();
    if (device_ < 0 || device_ >= devices.size()) {
        Q_EMIT error(QStringLiteral("No audio capture device is present."));
        return false;
    }
    const QAudioDevice& device = devices[device_];
    // The device's own format is kept when appendAsStereo can read it. Any other sample format is
    // replaced by Int16 before the source is opened.
    QAudioFormat format = device.preferredFormat();
    switch (format.sampleFormat()) {
        case QAudioFormat::UInt8:
            captureFormat_ = PcmFormat::U8;
            break;
        case QAudioFormat::Int32:
            captureFormat_ = PcmFormat::S32;
            break;
        case QAudioFormat::Float:
            captureFormat_ = PcmFormat::F32;
            break;
        default:
            format.setSampleFormat(QAudioFormat::Int16);
            captureFormat_ = PcmFormat::S16;
    }
    // At least one channel, so the frame size used to split captured bytes is never zero.
    captureChannels_ = std::max(1, format.channelCount());
    capture_ = std::make_unique<QAudioSource>(device, format);
    captureIo_ = capture_->start();
    if (!captureIo_ || capture_->error() != QAudio::NoError) {
        capture_.reset();
        captureIo_ = nullptr;
        Q_EMIT error(QStringLiteral("The audio capture device %1 cannot be opened.").arg(device.description()));
        return false;
    }
    connect(captureIo_, &QIODevice::readyRead, this, &AudioEngine::readCapture);
    captureAnalyzer_.reset(format.sampleRate());
    // The monitor plays at the capture rate. If the output refuses that rate it runs silent, and
    // readCapture then writes nothing to it.
    monitor_ = std::make_unique<DeviceSink>(clock_);
    monitor_->start(format.sampleRate());
    rendering_ = true;
    return true;
}

void AudioEngine::readCapture() {
    // As in the player's pump: a modal box opened by a peak handler must not read into the buffer
    // the outer call is still analysing.
    if (!captureIo_ || readingCapture_) return;
    BusyGuard busy(readingCapture_);
    // The device hands over bytes, not frames: a part frame waits for its rest, or every later
    // sample would be read out of step.
    captureCarry_ += captureIo_->readAll();
    captureBuffer_.clear();
    size_t used = appendAsStereo(
        {reinterpret_cast<const uint8_t*>(captureCarry_.constData()), static_cast<size_t>(captureCarry_.size())},
        captureFormat_, captureChannels_, static_cast<float>(inputLevel_) / kVolumeMax, captureBuffer_);
    // Only whole frames are consumed; the remaining bytes of a part frame stay at the front of the
    // carry for the next read.
    captureCarry_.remove(0, static_cast<qsizetype>(used));
    captureAnalyzer_.feed(captureBuffer_, [this](const PeakLevels& p) { reportPeak(p); });
    if (monitor_ && monitor_->onDevice()) {
        // Live sound cannot wait: what the device has no room for is dropped.
        size_t frames = std::min(captureBuffer_.size() / 2, monitor_->framesWanted());
        monitor_->write(std::span<const float>(captureBuffer_.data(), frames * 2));
    }
}

// Also resets the carry and the monitor, so a later start never mixes in bytes from the previous
// device.
void AudioEngine::stopCapture() {
    if (capture_) {
        capture_->stop();
        capture_.reset();
    }
    captureIo_ = nullptr;
    captureCarry_.clear();
    monitor_.reset();
    rendering_ = false;
}

void AudioEngine::addToPlaylist(const QString& path) { player_.add(path.toStdString()); }

void AudioEngine::play() {
    player_.play();
    // The pump timer runs only while something plays; pump stops it again when playback ends.
    if (player_.isPlaying()) timer_->start();
}

void AudioEngine::next() {
    player_.next();
    if (player_.isPlaying()) timer_->start();
}

void AudioEngine::previous() {
    player_.previous();
    if (player_.isPlaying()) timer_->start();
}

void AudioEngine::closePlayer() {
    player_.close();
    timer_->stop();
}

void AudioEngine::clearPlaylist() {
    player_.clear();
    timer_->stop();
}

void AudioEngine::pump() {
    player_.pump();
    if (!player_.isPlaying()) timer_->stop();
}

void AudioEngine::setMetersActive(bool on) {
    metersActive_ = on;
    // Switching the meters off sends one zero reading, so they do not stay frozen at the last
    // level.
    if (!on) Q_EMIT levels(0, 0);
}

bool AudioEngine::hasOutputDevice() const { return !QMediaDevices::defaultAudioOutput().isNull(); }

void AudioEngine::reportPeak(const PeakLevels& p) {
    // peak is emitted on every report, even while the meters are off.
    if (metersActive_) Q_EMIT levels(p.leftPercent, p.rightPercent);
    Q_EMIT peak(p.leftPercent, p.leftDb, p.rightPercent, p.rightDb);
}

}  // namespace ledshow
