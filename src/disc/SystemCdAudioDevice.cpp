#include "disc/CdAudioDevice.h"

#include "cdaudio/playback/CdAudioPlayer.h"
#include "cdaudio/sources/DefaultCdDrive.h"
#include "cdaudio/sources/DiscSource.h"

namespace {
// The disc commands' device, played by the CD audio player.
class SystemCdAudioDevice final : public CdAudioDevice {
public:
    explicit SystemCdAudioDevice(std::function<QString(const DiscPlace&)> source)
        : m_player(std::move(source)) {}

    void open(const DiscPlace& place) override { m_player.open(place); }
    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }
    void close() override { m_player.close(); }

private:
    CdAudioPlayer m_player;
};
} // namespace

std::unique_ptr<CdAudioDevice> makeSystemCdAudioDevice() {
    return std::make_unique<SystemCdAudioDevice>(
        [](const DiscPlace& at) { return DiscSource::choose(at, defaultCdDrive); });
}

std::unique_ptr<CdAudioDevice> makeCdAudioDevice(const QString& source) {
    return std::make_unique<SystemCdAudioDevice>([source](const DiscPlace&) { return source; });
}
