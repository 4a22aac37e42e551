/*
 * Makes one AudioOutput per call, playing from the given feed, owned by the caller.
 */
#include "cdaudio/output/AudioOutputModule.h"

#include "cdaudio/output/AudioOutput.h"

std::unique_ptr<AudioPlayback> AudioOutputModule::make(std::shared_ptr<PcmFeed> feed) {
    return std::make_unique<AudioOutput>(std::move(feed));
}
