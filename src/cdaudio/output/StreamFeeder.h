#pragma once

#include "cdaudio/CdFormat.h"

#include <QtGlobal>

class PcmFeed;
class PlaybackStream;

// How one session of the read-ahead goes into a playback stream. Nothing goes in until a second
// is read ahead, or the session's audio is all there, so that a slow second read makes no gap;
// then as much as the stream has room for, in whole frames only: a server that asks for an odd
// number of bytes gets the frames that fit, never half of one, which would swap the channels
// for the rest of the track.
class StreamFeeder {
public:
    static constexpr qsizetype kFrameBytes = CdFormat::kFrameBytes;
    static constexpr qsizetype kPrimeBytes = CdFormat::kSampleRate * kFrameBytes;

    // What the output does next.
    enum class Next {
        // The stream has what it asked for, and asks again once it has room.
        WaitForRoom,
        // The stream has room that the read-ahead cannot fill yet: feed again in a moment.
        LookAgainSoon,
        // The session's last frame is in the stream: let it play out.
        Drain,
        // The session is over, by a command or a newer Play.
        Abandoned,
    };

    StreamFeeder(PcmFeed& feed, quint64 session) : m_feed(feed), m_session(session) {}

    Next feed(PlaybackStream& stream);

private:
    PcmFeed& m_feed;
    const quint64 m_session;
    bool m_primed = false;
};
