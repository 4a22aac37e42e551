#pragma once

#include "disc/CdAudioDevice.h"
#include "disc/DiscPlace.h"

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
    // At each open, place (when given) is asked on the caller's thread, where the window's
    // state lives; source then names the drive or .cue to open for it, on the reader thread.
    CdAudioPlayer(std::function<DiscPlace()> place, std::function<QString(const DiscPlace&)> source);
    ~CdAudioPlayer() override;

    void open() override;
    void play() override;
    void stop() override;
    void close() override;

private:
    void startUp();

    std::function<DiscPlace()> m_place;
    std::function<QString(const DiscPlace&)> m_source;
    std::shared_ptr<PcmRing> m_ring;
    std::unique_ptr<CdReader> m_reader;
};
