#pragma once

#include <QString>

class PcmSink;

// What an Open opened, a CD drive or a disc image: the audio tracks that Play plays, read on
// the device's reader thread.
class DiscAudio {
public:
    virtual ~DiscAudio() = default;

    // The drive's device or the cue sheet, for what the device logs.
    virtual QString source() const = 0;
    virtual bool hasAudio() const = 0;
    // Reads the audio tracks in order into ring for session, waiting for room as it goes;
    // false when the session was abandoned meanwhile.
    virtual bool play(quint64 session, PcmSink& ring) = 0;
};
