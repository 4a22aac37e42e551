/*
 * Makes CD audio devices that pass their commands to a CdAudioPlayer. The two factories differ in
 * what they give the player: a finder that opens the disc at a place, or a lookup that names a
 * fixed source.
 */
#include "disc/CdAudioDevice.h"

#include "cdaudio/playback/CdAudioPlayer.h"
#include "cdaudio/sources/DefaultCdDrive.h"
#include "cdaudio/sources/DiscAudio.h"
#include "cdaudio/sources/DiscSource.h"

namespace {
// The disc commands' device, played by the CD audio player.
class SystemCdAudioDevice final : public CdAudioDevice {
public:
    // A template, so that either kind of callable reaches the player with its own type.
    template <typename Source> explicit SystemCdAudioDevice(Source source) : m_player(std::move(source)) {}

    void open(const DiscPlace& place) override { m_player.open(place); }
    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }
    void close() override { m_player.close(); }

private:
    CdAudioPlayer m_player;
};
} // namespace

std::unique_ptr<CdAudioDevice> makeSystemCdAudioDevice() {
    return std::make_unique<SystemCdAudioDevice>(CdReader::DiscFinder(
        [](const DiscPlace& at, const std::function<bool()>& toldToQuit, QString& whyNot) {
            return DiscSource::open(at, defaultCdDrive, toldToQuit, whyNot);
        }));
}

// The lambda holds its own copy of source and answers with it whatever place is opened.
std::unique_ptr<CdAudioDevice> makeCdAudioDevice(const QString& source) {
    return std::make_unique<SystemCdAudioDevice>(
        CdReader::SourceLookup([source](const DiscPlace&) { return source; }));
}
