#include "disc/CdAudioDevice.h"

#include "disc/CdAudioPlayer.h"
#include "disc/DefaultCdDrive.h"
#include "disc/DiscSource.h"

std::unique_ptr<CdAudioDevice> makeSystemCdAudioDevice(std::function<DiscPlace()> place) {
    return std::make_unique<CdAudioPlayer>(std::move(place), &DiscSource::choose);
}

std::unique_ptr<CdAudioDevice> makeSystemCdAudioDevice() {
    return std::make_unique<CdAudioPlayer>(nullptr, [](const DiscPlace&) { return defaultCdDrive(); });
}

std::unique_ptr<CdAudioDevice> makeCdAudioDevice(const QString& source) {
    return std::make_unique<CdAudioPlayer>(nullptr, [source](const DiscPlace&) { return source; });
}
