#pragma once

#include "cdaudio/sources/DiscPlace.h"

// The CD audio device as the disc commands drive it, through the main window's MMControl1. Every
// command returns at once in any state and in any order and reports nothing back: what goes
// wrong is logged by the device.
class CdAudioDevice {
public:
    virtual ~CdAudioDevice() = default;

    // Opens what place holds (the disc image of a cue sheet in CDPath's folder, or the CD in the
    // drive that holds CDPath, else the CD in the system's default drive) and reads its table of
    // contents; on an open device, reopens it.
    virtual void open(const DiscPlace& place) = 0;
    // Plays the audio tracks in order, from the first audio track to the last.
    virtual void play() = 0;
    virtual void stop() = 0;
    // Releases the drive, so that a later open succeeds.
    virtual void close() = 0;
};
