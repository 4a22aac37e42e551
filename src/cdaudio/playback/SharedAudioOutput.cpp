/*
 * Keeps one audio output behind a mutex, so that one thread can make and start it while others
 * silence or release it. connect makes it on first use, and start gives it a session or, with no
 * output, abandons that session in the ring.
 */
#include "cdaudio/playback/SharedAudioOutput.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/output/PulseOutput.h"
#include "cdaudio/playback/PcmRing.h"

SharedAudioOutput::SharedAudioOutput(std::shared_ptr<PcmRing> ring, Maker maker)
    : m_ring(std::move(ring)), m_maker(std::move(maker)) {}

SharedAudioOutput::~SharedAudioOutput() = default;

void SharedAudioOutput::connect() {
    bool made = false;
    {
        std::lock_guard lock(m_mutex);
        made = m_made;
    }
    if (!made)
        make();
    std::lock_guard lock(m_mutex);
    if (m_output)
        m_output->connect();
}

namespace {
std::unique_ptr<AudioPlayback> makePulseOutput(std::shared_ptr<PcmFeed> feed) {
    auto output = std::make_unique<PulseOutput>(std::move(feed));
    if (output->isRunning())
        return output;
    qCWarning(lcCdAudio) << "Cannot start the sound server's thread; the CD plays silently";
    return nullptr;
}
} // namespace

// The output starts its thread without the lock: a command that silences the output meanwhile
// does not wait for it. An output made after the release goes at once.
void SharedAudioOutput::make() {
    std::unique_ptr<AudioPlayback> output = m_maker ? m_maker(m_ring) : makePulseOutput(m_ring);
    std::lock_guard lock(m_mutex);
    // Set even when the maker gave null, so a failed attempt is not repeated at each later
    // connect.
    m_made = true;
    if (!m_released)
        m_output = std::move(output);
}

void SharedAudioOutput::start(quint64 session) {
    std::lock_guard lock(m_mutex);
    if (m_output)
        m_output->start(session);
    else
        m_ring->abandon(session);
}

void SharedAudioOutput::silence() {
    std::lock_guard lock(m_mutex);
    if (m_output)
        m_output->silence();
}

void SharedAudioOutput::release() {
    // Declared outside the locked block so that the output is destroyed after the mutex is free;
    // its teardown then holds up no other caller.
    std::unique_ptr<AudioPlayback> output;
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        output = std::move(m_output);
    }
}
