#pragma once

#include "disc/CdAudioDevice.h"

#include <QString>

#include <functional>
#include <memory>

class CdReader;
class PcmRing;

// The CD audio device: reads the audio tracks of a drive or image on its own reader thread and
// plays them on the system's audio output from the audio thread. Its commands only queue work
// and abandon what plays, so they return at once whatever the drive or the sound server does.
// Until the first Open it holds nothing but its source: a program that never plays a CD starts
// neither thread nor the drive library.
class CdAudioPlayer : public CdAudioDevice {
public:
    // source names the drive or .cue to open; it is asked on the reader thread at each open.
    explicit CdAudioPlayer(std::function<QString()> source);
    ~CdAudioPlayer() override;

    void open() override;
    void play() override;
    void stop() override;
    void close() override;

private:
    void startUp();

    std::function<QString()> m_source;
    std::shared_ptr<PcmRing> m_ring;
    std::unique_ptr<CdReader> m_reader;
};
