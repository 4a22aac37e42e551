#pragma once

#include "cdaudio/AudioOutputFactory.h"

#include <QObject>

// The audio output module's entry: Qt makes one when the CD audio device loads the module.
class PulseOutputModule : public QObject, public AudioOutputFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PALVO_AUDIO_OUTPUT_FACTORY_IID)
    Q_INTERFACES(AudioOutputFactory)
public:
    std::unique_ptr<AudioPlayback> make(std::shared_ptr<PcmFeed> feed) override;
};
