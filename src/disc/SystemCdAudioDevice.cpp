#include "disc/CdAudioDevice.h"
#include "disc/CdAudioLog.h"

namespace {
// Stands in until the libcdio player arrives: it logs each command and plays nothing.
class SilentCdAudioDevice : public CdAudioDevice {
public:
    void open() override { qCInfo(lcCdAudio) << "open"; }
    void play() override { qCInfo(lcCdAudio) << "play"; }
    void stop() override { qCInfo(lcCdAudio) << "stop"; }
    void close() override { qCInfo(lcCdAudio) << "close"; }
};
} // namespace

std::unique_ptr<CdAudioDevice> makeSystemCdAudioDevice() {
    return std::make_unique<SilentCdAudioDevice>();
}
