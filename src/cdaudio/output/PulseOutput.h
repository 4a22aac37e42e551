#pragma once

#include "cdaudio/output/AudioPlayback.h"
#include "cdaudio/output/PulseHandles.h"
#include "cdaudio/output/PulseMainloop.h"
#include "cdaudio/output/StreamFeeder.h"

#include <QString>

#include <memory>
#include <optional>

class PcmFeed;

// Plays the feed's sessions on the sound server through libpulse, which PulseAudio serves and
// PipeWire's pulse server as well: one connection, kept while it lives and made afresh at the
// first Open or Play after it died, and one stream a Play. The stream drains at the end of the
// audio, so that the last sample is heard and then silence, and is taken off the sink at once
// when its session ends. All of it happens in the main loop's thread, or under its lock for a
// moment in the caller's: no caller ever waits for the sound server.
class PulseOutput final : public AudioPlayback {
public:
    explicit PulseOutput(std::shared_ptr<PcmFeed> feed);
    ~PulseOutput() override;

    bool isRunning() const { return m_mainloop.isRunning(); }

    void connect() override;
    void start(quint64 session) override;
    void silence() override;

private:
    // Under the main loop's lock, from here on.
    void connectLocked();
    // Takes the session as far as the connection lets it: a stream once connected, its end
    // when the server is gone.
    void goOn();
    void openStream();
    void feed();
    void lookAgainSoon();
    void drain();
    void abandon(const QString& why);
    void endStream();

    static void contextStateChanged(pa_context* context, void* self);
    static void streamStateChanged(pa_stream* stream, void* self);
    static void streamWantsData(pa_stream* stream, size_t bytes, void* self);
    static void ranDry(pa_stream* stream, void* self);
    static void timeToFeed(pa_mainloop_api* api, pa_time_event* event, const struct timeval* now, void* self);
    static void drained(pa_stream* stream, int success, void* self);

    const std::shared_ptr<PcmFeed> m_feed;
    PulseMainloop m_mainloop;
    PulseContext m_context;
    PulseStream m_stream;
    std::optional<StreamFeeder> m_feeder;
    PulseTimer m_feedAgain;
    PulseOperation m_drain;
    // The session to play, 0 for none: waiting while the connection is made, then the stream's.
    quint64 m_session = 0;
    bool m_toldRanDry = false;
};
