#pragma once

#include "cdaudio/AudioPlayback.h"
#include "cdaudio/PcmFeed.h"

#include <QObject>

#include <memory>

// What the audio output module offers: outputs on the system's default audio device. The
// module alone links the sound system's libraries, so that a run that never plays a CD does not
// carry them.
class AudioOutputFactory {
public:
    virtual ~AudioOutputFactory() = default;
    // To be called in the audio thread.
    virtual std::unique_ptr<AudioPlayback> make(std::shared_ptr<PcmFeed> feed) = 0;
};

#define PALVO_AUDIO_OUTPUT_FACTORY_IID "org.palvo.AudioOutputFactory/1"
Q_DECLARE_INTERFACE(AudioOutputFactory, PALVO_AUDIO_OUTPUT_FACTORY_IID)
