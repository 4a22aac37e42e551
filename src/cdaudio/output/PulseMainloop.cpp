/*
 * Owns libpulse's loop from creation to release; if creation or start fails, isRunning stays
 * false.
 */
#include "cdaudio/output/PulseMainloop.h"

PulseMainloop::PulseMainloop() : m_loop(pa_threaded_mainloop_new()) {
    if (!m_loop)
        return;
    pa_threaded_mainloop_set_name(m_loop, "Palvo CD audio");
}

void PulseMainloop::start() {
    m_running = m_loop && pa_threaded_mainloop_start(m_loop) == 0;
}

PulseMainloop::~PulseMainloop() {
    if (!m_loop)
        return;
    // Stopping joins the thread, so it comes before the free.
    if (m_running)
        pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}
