/*
 * Runs a thread beside the test that keeps a reader of the .cue waiting until release() or the
 * time limit. The thread polls the mirror, reports a reader through m_reading, then waits; m_mutex
 * guards both flags and m_changed announces them.
 */
#include "support/SlowCue.h"

#include <QFileInfo>

SlowCue::SlowCue(const QString& cue, std::chrono::milliseconds answersAfter)
    : m_mirror(std::make_unique<MirrorFolder>(QFileInfo(cue).absolutePath(), QFileInfo(cue).fileName())),
      m_path(m_mirror->path() + QLatin1Char('/') + QFileInfo(cue).fileName()), m_answersAfter(answersAfter) {
    if (ok())
        m_server = std::thread(&SlowCue::serve, this);
}

SlowCue::~SlowCue() {
    // Without this the join could last forever, since serve() loops until a reader comes or
    // m_released is set.
    release();
    if (m_server.joinable())
        m_server.join();
}

bool SlowCue::waitForReader(int ms) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_reading; });
}

void SlowCue::release() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

// Waits for the first reader, then for the release or the time the disc takes to answer.
void SlowCue::serve() {
    bool held = false;
    while (!held) {
        held = m_mirror->waitForHeld(20);
        const std::lock_guard lock(m_mutex);
        if (m_released)
            break;
    }
    std::unique_lock lock(m_mutex);
    // Stays false when the release came before a reader was held, so waitForReader() then times
    // out.
    m_reading = held;
    m_changed.notify_all();
    m_changed.wait_for(lock, m_answersAfter, [this] { return m_released; });
    m_mirror->go();
}
