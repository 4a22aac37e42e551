#pragma once

#include "cdaudio/DiscPlace.h"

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
class CdAudioPlayer {
public:
    // At each open, place (when given) is asked on the caller's thread, where the window's
    // state lives; source then names the drive or .cue to open for it, on the reader thread.
    CdAudioPlayer(std::function<DiscPlace()> place, std::function<QString(const DiscPlace&)> source);
    ~CdAudioPlayer();
    CdAudioPlayer(const CdAudioPlayer&) = delete;
    CdAudioPlayer& operator=(const CdAudioPlayer&) = delete;

    // Opens the drive or image and reads its table of contents; on an open device, reopens it.
    void open();
    // Plays the audio tracks in order, from the first audio track to the last.
    void play();
    void stop();
    // Releases the drive or image, so that a later open succeeds.
    void close();

private:
    void startUp();

    std::function<DiscPlace()> m_place;
    std::function<QString(const DiscPlace&)> m_source;
    std::shared_ptr<PcmRing> m_ring;
    std::unique_ptr<CdReader> m_reader;
};
