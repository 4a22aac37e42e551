#pragma once

#include <pulse/thread-mainloop.h>

// libpulse's threaded main loop: the thread in which the sound server's connection and streams
// live and their callbacks run, and the lock that any other thread holds while it touches them.
// The thread starts when its owner is whole (start) and is joined when the loop goes. Lockable, for
// std::lock_guard; never to be locked from the loop's own thread, whose callbacks hold the lock.
class PulseMainloop {
public:
    PulseMainloop();
    // Stops the thread and waits for it, which never waits for the sound server: the thread
    // only ever waits in its poll. Not from the loop's own thread.
    ~PulseMainloop();
    PulseMainloop(const PulseMainloop&) = delete;
    PulseMainloop& operator=(const PulseMainloop&) = delete;

    // Starts the thread: last in its owner's constructor, since the thread's callbacks may
    // touch any of the owner's members.
    void start();
    // False when the loop or its thread could not be made.
    bool isRunning() const { return m_running; }
    pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(m_loop); }

    void lock() { pa_threaded_mainloop_lock(m_loop); }
    void unlock() { pa_threaded_mainloop_unlock(m_loop); }

private:
    pa_threaded_mainloop* m_loop;
    bool m_running = false;
};
