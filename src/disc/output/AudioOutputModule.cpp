/*
 * Makes an AudioOutput that shares ownership of the feed.
 */
#include "disc/output/AudioOutputModule.h"

#include "disc/output/AudioOutput.h"

std::unique_ptr<AudioPlayback> AudioOutputModule::make(std::shared_ptr<PcmFeed> feed) {
    return std::make_unique<AudioOutput>(std::move(feed));
}
