#include "cdaudio/SharedAudioOutput.h"

#include "cdaudio/AudioOutputFactory.h"
#include "cdaudio/AudioOutputModule.h"
#include "cdaudio/PcmRing.h"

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

// The module loads, and the output starts its thread, without the lock: a command that silences
// the output meanwhile does not wait for them. An output made after the release goes at once.
void SharedAudioOutput::make() {
    std::unique_ptr<AudioPlayback> output;
    if (m_maker) {
        output = m_maker(m_ring);
    } else if (AudioOutputFactory* factory = audioOutputModule()) {
        output = factory->make(m_ring);
    }
    std::lock_guard lock(m_mutex);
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
    std::unique_ptr<AudioPlayback> output;
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        output = std::move(m_output);
    }
}
