/*
 * Hands out a PulseOutput only when its loop thread runs; null tells the caller there is no
 * output.
 */
#include "cdaudio/output/PulseOutputModule.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/output/PulseOutput.h"

std::unique_ptr<AudioPlayback> PulseOutputModule::make(std::shared_ptr<PcmFeed> feed) {
    auto output = std::make_unique<PulseOutput>(std::move(feed));
    if (output->isRunning())
        return output;
    qCWarning(lcCdAudio) << "Cannot start the sound server's thread; the CD plays silently";
    return nullptr;
}
