/*
 * Moves one session's audio from the feed into a stream, one step a call, and the returned value
 * tells the caller whether to wait, retry, drain or end.
 */
#include "cdaudio/output/StreamFeeder.h"

#include "cdaudio/output/PcmFeed.h"
#include "cdaudio/output/PlaybackStream.h"

#include <QByteArray>

StreamFeeder::Next StreamFeeder::feed(PlaybackStream& stream) {
    if (!m_feed.isCurrent(m_session))
        return Next::Abandoned;
    // Asked first: once the reader has finished, what is buffered is all there is.
    const bool finished = m_feed.isFinished(m_session);
    if (!m_primed) {
        m_primed = finished || m_feed.buffered(m_session) >= kPrimeBytes;
        if (!m_primed)
            return Next::LookAgainSoon;
    }
    const qsizetype room = stream.room();
    // With 4-byte frames, room for 4099 bytes takes 4096; no room takes nothing and ends in
    // WaitForRoom.
    const qsizetype wanted = room - room % kFrameBytes;
    const QByteArray pcm = m_feed.take(m_session, wanted);
    if (!pcm.isEmpty())
        stream.write(pcm.constData(), pcm.size());
    // Checked again because a session ended during the take would also look empty, and be drained
    // instead of cut off.
    if (!m_feed.isCurrent(m_session))
        return Next::Abandoned;
    if (finished && m_feed.buffered(m_session) == 0)
        return Next::Drain;
    return pcm.size() < wanted ? Next::LookAgainSoon : Next::WaitForRoom;
}
