#pragma once

#include <pulse/context.h>
#include <pulse/mainloop-api.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <memory>
#include <utility>

// libpulse's handles, each released by the owner's destructor. All but the property list are
// to be released under the main loop's lock, or once its thread has stopped.

struct PulseContextRelease {
    // Its callback goes first: a connection that Palvo ends is no news to it.
    void operator()(pa_context* context) const {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
using PulseContext = std::unique_ptr<pa_context, PulseContextRelease>;

struct PulseStreamRelease {
    // A stream the server has made is taken off its sink at once; one it is still making goes
    // with its connection (see PulseOutput).
    void operator()(pa_stream* stream) const {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        if (pa_stream_get_state(stream) == PA_STREAM_READY)
            pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
};
using PulseStream = std::unique_ptr<pa_stream, PulseStreamRelease>;

struct PulseOperationRelease {
    // Cancelled, its callback never comes.
    void operator()(pa_operation* operation) const {
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
};
using PulseOperation = std::unique_ptr<pa_operation, PulseOperationRelease>;

struct PulseProplistRelease {
    void operator()(pa_proplist* properties) const { pa_proplist_free(properties); }
};
using PulseProplist = std::unique_ptr<pa_proplist, PulseProplistRelease>;

// A timer of the main loop, freed through the loop that made it.
class PulseTimer {
public:
    PulseTimer() = default;
    PulseTimer(const pa_mainloop_api* api, pa_time_event* event) : m_api(api), m_event(event) {}
    ~PulseTimer() { reset(); }
    PulseTimer(PulseTimer&& other) noexcept
        : m_api(other.m_api), m_event(std::exchange(other.m_event, nullptr)) {}
    PulseTimer& operator=(PulseTimer&& other) noexcept {
        reset();
        m_api = other.m_api;
        m_event = std::exchange(other.m_event, nullptr);
        return *this;
    }

    explicit operator bool() const { return m_event; }
    pa_time_event* get() const { return m_event; }
    void reset() {
        if (m_event)
            m_api->time_free(std::exchange(m_event, nullptr));
    }

private:
    const pa_mainloop_api* m_api = nullptr;
    pa_time_event* m_event = nullptr;
};
