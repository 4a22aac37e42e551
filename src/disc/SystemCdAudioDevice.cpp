#include "disc/CdAudioDevice.h"

#include "disc/CdAudioPlayer.h"
#include "disc/DefaultCdDrive.h"

std::unique_ptr<CdAudioDevice> makeSystemCdAudioDevice() {
    return std::make_unique<CdAudioPlayer>(&defaultCdDrive);
}

std::unique_ptr<CdAudioDevice> makeCdAudioDevice(const QString& source) {
    return std::make_unique<CdAudioPlayer>([source] { return source; });
}
