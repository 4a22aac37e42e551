/*
 * Passes PCM bytes from a filling thread to a taking thread through a circular buffer under one
 * mutex. The readable bytes start at m_head and run on for m_size, wrapping at m_capacity. Calls
 * name a session, and a reset raises m_session, which cuts off whoever still holds the old number.
 */
#include "cdaudio/playback/PcmRing.h"

#include <algorithm>
#include <cstring>

// Left unfilled: only what was pushed is ever taken, and filling megabytes would hold up the
// Open that makes the ring.
PcmRing::PcmRing(qsizetype capacity)
    : m_capacity(capacity), m_buffer(std::make_unique_for_overwrite<char[]>(std::size_t(capacity))) {}

quint64 PcmRing::reset() {
    std::lock_guard lock(m_mutex);
    return resetLocked();
}

quint64 PcmRing::resetLocked() {
    m_head = 0;
    m_size = 0;
    m_finished = false;
    ++m_session;
    m_room.notify_all();
    return m_session;
}

void PcmRing::abandon(quint64 session) {
    // Checked and reset in one go: a Play that starts a session in between must not be ended.
    std::lock_guard lock(m_mutex);
    if (session == m_session)
        resetLocked();
}

bool PcmRing::isCurrent(quint64 session) const {
    std::lock_guard lock(m_mutex);
    return session == m_session;
}

bool PcmRing::push(quint64 session, const char* data, qsizetype size) {
    std::unique_lock lock(m_mutex);
    while (size > 0) {
        // A reset wakes this wait too, so a push blocked on a full buffer returns false instead of
        // adding old audio to the new session.
        m_room.wait(lock, [&] { return session != m_session || m_size < m_capacity; });
        if (session != m_session || m_finished)
            return false;
        const qsizetype tail = (m_head + m_size) % m_capacity;
        // Stops at the free room and at the buffer's end. With capacity 10, head 6 and size 2,
        // tail is 8: 5 bytes go in as 2 at 8, then 3 at 0.
        const qsizetype piece = std::min({size, m_capacity - m_size, m_capacity - tail});
        std::memcpy(m_buffer.get() + tail, data, std::size_t(piece));
        m_size += piece;
        data += piece;
        size -= piece;
    }
    return true;
}

void PcmRing::finish(quint64 session) {
    std::lock_guard lock(m_mutex);
    if (session == m_session)
        m_finished = true;
}

QByteArray PcmRing::take(quint64 session, qsizetype most) {
    std::lock_guard lock(m_mutex);
    if (session != m_session || most <= 0)
        return {};
    QByteArray taken;
    taken.reserve(std::min(most, m_size));
    while (most > 0 && m_size > 0) {
        const qsizetype piece = std::min({most, m_size, m_capacity - m_head});
        taken.append(m_buffer.get() + m_head, piece);
        m_head = (m_head + piece) % m_capacity;
        m_size -= piece;
        most -= piece;
    }
    m_room.notify_all();
    return taken;
}

qsizetype PcmRing::buffered(quint64 session) const {
    std::lock_guard lock(m_mutex);
    return session == m_session ? m_size : 0;
}

// True does not mean empty: bytes pushed before finish can still be taken.
bool PcmRing::isFinished(quint64 session) const {
    std::lock_guard lock(m_mutex);
    return session != m_session || m_finished;
}
