#pragma once

#include "cdaudio/AudioPlayback.h"
#include "cdaudio/PcmFeed.h"

#include <QObject>

#include <memory>

// What the audio output module offers: outputs on the system's sound server. The module alone
// links the sound server's client library, so that a run that never plays a CD does not carry it.
class AudioOutputFactory {
public:
    virtual ~AudioOutputFactory() = default;
    virtual std::unique_ptr<AudioPlayback> make(std::shared_ptr<PcmFeed> feed) = 0;
};

// Checked in the module's metadata before any of its code runs: a module of another kind, or of
// an older make of this interface, is not loaded.
#define PALVO_AUDIO_OUTPUT_FACTORY_IID "org.palvo.AudioOutputFactory/2"
Q_DECLARE_INTERFACE(AudioOutputFactory, PALVO_AUDIO_OUTPUT_FACTORY_IID)
