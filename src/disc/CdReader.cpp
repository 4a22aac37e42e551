/*
 * Runs a worker thread that takes queued commands in order and alone uses m_disc, which therefore
 * needs no lock; m_mutex guards just the queue and m_quit. Playback is abandoned through the ring
 * instead of the queue, since a queued command would wait until play() returns.
 */
#include "disc/CdReader.h"

#include "disc/CdAudioLog.h"
#include "disc/DiscAudio.h"
#include "disc/OpenDisc.h"
#include "disc/PcmRing.h"

// The thread may enter run() at once, so m_thread must stay the last member declared: the others
// are then already built.
CdReader::CdReader(SourceLookup source, PcmRing& ring, OutputStarter startOutput)
    : m_source(std::move(source)), m_ring(ring), m_startOutput(std::move(startOutput)),
      m_thread(&CdReader::run, this) {}

CdReader::~CdReader() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    // Abandons the current session before the join, which would otherwise wait for the playback to
    // end by itself.
    m_ring.reset();
    m_thread.join();
}

void CdReader::post(Command command, quint64 session, const DiscPlace& place) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({command, session, place});
    }
    m_wake.notify_one();
}

bool CdReader::next(Queued& queued) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
    // Quitting comes before the queue: commands still waiting are dropped.
    if (m_quit)
        return false;
    queued = m_queue.front();
    m_queue.pop_front();
    return true;
}

void CdReader::run() {
    Queued queued{};
    while (next(queued)) {
        switch (queued.command) {
        case Command::Open:
            openDisc(queued.place);
            break;
        case Command::Play:
            // A Play overtaken by a later command is over before it began.
            if (m_ring.isCurrent(queued.session))
                play(queued.session);
            break;
        case Command::Close:
            m_disc.reset();
            break;
        }
    }
    // Releases the disc on the thread that used it.
    m_disc.reset();
}

void CdReader::openDisc(const DiscPlace& place) {
    // The old disc goes first, so after a failed open m_disc is empty and a later Play only logs a
    // warning.
    m_disc.reset();
    const QString source = m_source(place);
    if (source.isEmpty()) {
        qCWarning(lcCdAudio) << "No CD drive";
        return;
    }
    QString whyNot;
    m_disc = openDiscAudio(source, whyNot);
    if (!m_disc)
        qCWarning(lcCdAudio).noquote() << whyNot;
}

void CdReader::play(quint64 session) {
    if (!m_disc) {
        qCWarning(lcCdAudio) << "Nothing to play: no disc is open";
        return;
    }
    if (!m_disc->hasAudio()) {
        qCWarning(lcCdAudio) << "The disc in" << m_disc->source() << "has no audio track";
        return;
    }
    m_startOutput(session);
    if (m_disc->play(session, m_ring))
        m_ring.finish(session);
}
