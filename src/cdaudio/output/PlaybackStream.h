#pragma once

#include <QtGlobal>

// A sound server's playback stream as the feeding sees it: the room it asks to have filled, and
// the writing. The output implements it over libpulse's stream.
class PlaybackStream {
public:
    virtual ~PlaybackStream() = default;
    // The bytes the stream takes now; 0 when it takes none, such as before it is ready.
    virtual qsizetype room() const = 0;
    virtual void write(const char* pcm, qsizetype bytes) = 0;
};
