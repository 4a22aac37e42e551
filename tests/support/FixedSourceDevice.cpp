/*
 * Builds a CdAudioPlayer whose lookup answers the same source for whatever place is asked.
 */
#include "support/FixedSourceDevice.h"

#include "cdaudio/playback/CdAudioPlayer.h"

std::unique_ptr<CdAudioDevice> makeCdAudioDevice(const QString& source) {
    return std::make_unique<CdAudioPlayer>(
        CdReader::SourceLookup([source](const DiscPlace&) { return source; }));
}
