#pragma once

#include "cdaudio/output/PcmFeed.h"
#include "cdaudio/sources/PcmSink.h"

#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>

// The audio read ahead of what is playing, handed from the reader thread to the audio output.
// Each Play starts a session; a session ends when the reader finishes it or when a command
// abandons it, and then nothing more goes in or comes out for it. The reader waits here while
// the buffer is full; nobody else ever waits.
class PcmRing final : public PcmFeed, public PcmSink {
public:
    explicit PcmRing(qsizetype capacity);

    // Abandons the current session and empties the buffer; returns the next session.
    quint64 reset();
    void abandon(quint64 session) override;
    bool isCurrent(quint64 session) const override;

    bool push(quint64 session, const char* data, qsizetype size) override;
    // Marks the end of the session's audio: once taken, there is no more.
    void finish(quint64 session);

    QByteArray take(quint64 session, qsizetype most) override;
    qsizetype buffered(quint64 session) const override;
    bool isFinished(quint64 session) const override;

private:
    quint64 resetLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    const qsizetype m_capacity;
    const std::unique_ptr<char[]> m_buffer;
    qsizetype m_head = 0;
    qsizetype m_size = 0;
    quint64 m_session = 0;
    bool m_finished = false;
};
