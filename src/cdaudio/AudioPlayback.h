#pragma once

#include <QtGlobal>

// One audio output as the CD audio device drives it: made, started and deleted in the audio
// thread (audioThread()) alone.
class AudioPlayback {
public:
    virtual ~AudioPlayback() = default;
    // Plays session of the output's feed from its start, ending whatever played before.
    virtual void start(quint64 session) = 0;
};
