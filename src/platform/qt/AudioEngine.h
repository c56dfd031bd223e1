#pragma once
// The sound console's audio component: the capture devices with their input and input level, live
// rendering of the capture device, the playlist player with volume and balance, the left and right
// level meters, and a peak event for every 50 ms of sound played or captured. Playback goes to the
// default output device through Qt Multimedia; without one it plays into a silent sink paced by
// the clock, so peaks still flow.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>

#include "platform/AudioLevels.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"

class QAudioSource;
class QAudioSink;
class QIODevice;
class QTimer;

namespace ledshow {

class AudioEngine : public QObject {
    Q_OBJECT
public:
    explicit AudioEngine(Clock& clock, QObject* parent = nullptr);
    ~AudioEngine() override;

    // Capture devices and their inputs.
    QStringList audioDevices() const;
    int audioDevice() const { return device_; }
    void setAudioDevice(int index);
    QStringList audioInputs() const;
    int audioInput() const { return input_; }
    void setAudioInput(int index);
    int inputLevel() const { return inputLevel_; }  // 0..65535
    void setInputLevel(int level);
    bool rendering() const { return rendering_; }
    // Captures the device, plays it on the output and analyses it; false (with error()) when the
    // device cannot be opened.
    bool setRendering(bool on);

    // The playlist.
    void addToPlaylist(const QString& path);
    void play();
    void next();
    void previous();
    void closePlayer();
    void clearPlaylist();
    int playlistIndex() const { return player_.currentIndex(); }
    void setPlaylistIndex(int index) { player_.setCurrentIndex(index); }
    bool isPlaying() const { return player_.isPlaying(); }
    void setVolume(int volume) { player_.setVolume(volume); }        // 0..65535
    void setBalance(int balance) { player_.setBalance(balance); }    // -32256..32256
    // Moves playback along; the engine's own timer calls it, tests may call it directly.
    void pump();

    // The level meters show the levels only while switched on.
    void setMetersActive(bool on);
    bool metersActive() const { return metersActive_; }

    // Whether a real output device plays the sound (otherwise the silent sink does).
    bool hasOutputDevice() const;

Q_SIGNALS:
    void audioDeviceSelected();
    void peak(double leftPercent, double leftDb, double rightPercent, double rightDb);
    void levels(double leftPercent, double rightPercent);  // for the meters, while active
    void trackChanged(int index);
    void error(const QString& text);

private:
    void reportPeak(const PeakLevels& p);
    void readCapture();
    void stopCapture();

    class DeviceSink;
    Clock& clock_;
    std::unique_ptr<DeviceSink> sink_;
    AudioPlayer player_;
    QTimer* timer_ = nullptr;

    int device_ = -1;
    int input_ = 0;
    int inputLevel_ = 50000;
    bool rendering_ = false;
    bool metersActive_ = false;
    std::unique_ptr<QAudioSource> capture_;
    QIODevice* captureIo_ = nullptr;
    PcmFormat captureFormat_ = PcmFormat::S16;
    int captureChannels_ = 0;
    PeakAnalyzer captureAnalyzer_;
    std::unique_ptr<DeviceSink> monitor_;
    QByteArray captureCarry_;  // a part frame from the last read
    std::vector<float> captureBuffer_;
    bool readingCapture_ = false;
};

}  // namespace ledshow
