#include "cdaudio/output/PulseOutput.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/CdFormat.h"
#include "cdaudio/output/PcmFeed.h"
#include "cdaudio/output/PlaybackStream.h"
#include "core/Version.h"

#include <QCoreApplication>

#include <pulse/error.h>
#include <pulse/rtclock.h>
#include <pulse/timeval.h>

#include <mutex>
#include <utility>

namespace {
constexpr uint32_t kRate = CdFormat::kSampleRate;

constexpr uint32_t bytesFor(uint32_t ms) {
    return kRate * ms / 1000 * StreamFeeder::kFrameBytes;
}

// The server asks for a second of audio at a time and holds two: the program wakes once a
// second to hand it over, where a player of short latency wakes fifty times. A CD player needs
// no short latency, only a Stop that is heard at once.
constexpr uint32_t kRequestBytes = bytesFor(1000);
// What the sink mixes ahead of the stream: a stream taken off the sink is heard this much longer
// where the sink cannot take back what it mixed (PipeWire, a null sink).
constexpr uint32_t kSinkBytes = bytesFor(25);
// While the read-ahead cannot fill the stream's room, the output looks again this often: the
// first sample waits for it when the disc is slow to start.
constexpr pa_usec_t kLookAgainUsec = 10 * PA_USEC_PER_MSEC;

pa_buffer_attr bufferAttributes() {
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    // Without PA_STREAM_ADJUST_LATENCY the sink's share is what the stream's target leaves
    // beyond two requests.
    attributes.tlength = 2 * kRequestBytes + kSinkBytes;
    attributes.minreq = kRequestBytes;
    // The first piece starts it, a second or the whole of shorter audio; after a drive has run
    // it dry, a second read ahead starts it again.
    attributes.prebuf = uint32_t(StreamFeeder::kPrimeBytes);
    attributes.fragsize = uint32_t(-1);
    return attributes;
}

QString serverError(pa_context* context) {
    return QString::fromUtf8(pa_strerror(context ? pa_context_errno(context) : PA_ERR_UNKNOWN));
}

class StreamWriter final : public PlaybackStream {
public:
    explicit StreamWriter(pa_stream* stream) : m_stream(stream) {}

    qsizetype room() const override {
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
            return 0;
        const size_t room = pa_stream_writable_size(m_stream);
        return room == size_t(-1) ? 0 : qsizetype(room);
    }
    void write(const char* pcm, qsizetype bytes) override {
        pa_stream_write(m_stream, pcm, size_t(bytes), nullptr, 0, PA_SEEK_RELATIVE);
    }

private:
    pa_stream* m_stream;
};
} // namespace

PulseOutput::PulseOutput(std::shared_ptr<PcmFeed> feed) : m_feed(std::move(feed)) {
    m_mainloop.start();
}

PulseOutput::~PulseOutput() {
    if (!isRunning())
        return;
    std::lock_guard lock(m_mainloop);
    endStream();
    m_context.reset();
}

void PulseOutput::connect() {
    std::lock_guard lock(m_mainloop);
    connectLocked();
}

void PulseOutput::start(quint64 session) {
    std::lock_guard lock(m_mainloop);
    endStream();
    m_session = session;
    connectLocked();
    goOn();
}

void PulseOutput::silence() {
    std::lock_guard lock(m_mainloop);
    if (m_session != 0 && !m_feed->isCurrent(m_session)) {
        endStream();
        m_session = 0;
    }
}

void PulseOutput::connectLocked() {
    if (m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context.get())))
        return;
    // A stream of a lost connection is lost with it.
    endStream();
    PulseProplist properties(pa_proplist_new());
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ID, palvoAppId);
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME, palvoAppId);
    // The version that the program set for itself, which the server shows beside its streams.
    const QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    if (!version.isEmpty())
        pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_VERSION, version.constData());
    m_context.reset(pa_context_new_with_proplist(m_mainloop.api(), "Palvo", properties.get()));
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context.get(), &PulseOutput::contextStateChanged, this);
    qCInfo(lcCdAudio) << "Connecting to the sound server";
    // Palvo never starts a sound server of its own: the desktop runs one, or none.
    pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseOutput::goOn() {
    if (m_session == 0)
        return;
    if (!m_feed->isCurrent(m_session)) {
        endStream();
        m_session = 0;
        return;
    }
    const pa_context_state_t state = m_context ? pa_context_get_state(m_context.get()) : PA_CONTEXT_FAILED;
    if (state == PA_CONTEXT_READY) {
        if (!m_stream)
            openStream();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        abandon(
            m_stream
                ? QStringLiteral("The sound server went away during playback")
                : QStringLiteral("No sound server to play the CD on: %1").arg(serverError(m_context.get())));
    }
}

void PulseOutput::openStream() {
    const pa_sample_spec cd{PA_SAMPLE_S16LE, kRate, CdFormat::kChannels};
    PulseProplist properties(pa_proplist_new());
    pa_proplist_sets(properties.get(), PA_PROP_MEDIA_ROLE, "music");
    m_stream.reset(pa_stream_new_with_proplist(m_context.get(), "CD audio", &cd, nullptr, properties.get()));
    if (!m_stream) {
        abandon(
            QStringLiteral("Cannot make a stream on the sound server: %1").arg(serverError(m_context.get())));
        return;
    }
    pa_stream_set_state_callback(m_stream.get(), &PulseOutput::streamStateChanged, this);
    pa_stream_set_write_callback(m_stream.get(), &PulseOutput::streamWantsData, this);
    pa_stream_set_underflow_callback(m_stream.get(), &PulseOutput::ranDry, this);
    const pa_buffer_attr attributes = bufferAttributes();
    if (pa_stream_connect_playback(m_stream.get(), nullptr, &attributes, PA_STREAM_NOFLAGS, nullptr,
                                   nullptr) < 0) {
        abandon(QStringLiteral("Cannot play on the sound server: %1").arg(serverError(m_context.get())));
        return;
    }
    m_feeder.emplace(*m_feed, m_session);
    m_toldRanDry = false;
    qCInfo(lcCdAudio) << "Opening the audio output";
}

void PulseOutput::feed() {
    if (!m_feeder || m_drain)
        return;
    StreamWriter stream(m_stream.get());
    switch (m_feeder->feed(stream)) {
    case StreamFeeder::Next::WaitForRoom:
        break;
    case StreamFeeder::Next::LookAgainSoon:
        lookAgainSoon();
        break;
    case StreamFeeder::Next::Drain:
        drain();
        break;
    case StreamFeeder::Next::Abandoned:
        endStream();
        m_session = 0;
        break;
    }
}

void PulseOutput::lookAgainSoon() {
    const pa_usec_t when = pa_rtclock_now() + kLookAgainUsec;
    if (m_feedAgain)
        pa_context_rttime_restart(m_context.get(), m_feedAgain.get(), when);
    else
        m_feedAgain = PulseTimer(
            m_mainloop.api(), pa_context_rttime_new(m_context.get(), when, &PulseOutput::timeToFeed, this));
}

// The server plays what it holds, however little, and says when the last sample has gone to
// the sink.
void PulseOutput::drain() {
    m_feedAgain.reset();
    m_drain.reset(pa_stream_drain(m_stream.get(), &PulseOutput::drained, this));
    if (!m_drain)
        abandon(QStringLiteral("Cannot play the end of the audio: %1").arg(serverError(m_context.get())));
}

void PulseOutput::abandon(const QString& why) {
    qCWarning(lcCdAudio).noquote() << why;
    m_feed->abandon(m_session);
    endStream();
    m_session = 0;
}

void PulseOutput::endStream() {
    m_feedAgain.reset();
    m_drain.reset();
    m_feeder.reset();
    if (!m_stream)
        return;
    // A stream that the server is still making cannot be taken off its sink yet: the
    // connection goes with it, and the next Play connects afresh.
    const bool beingMade = pa_stream_get_state(m_stream.get()) == PA_STREAM_CREATING;
    m_stream.reset();
    if (beingMade)
        m_context.reset();
    qCInfo(lcCdAudio) << "Closed the audio output";
}

void PulseOutput::contextStateChanged(pa_context*, void* self) {
    static_cast<PulseOutput*>(self)->goOn();
}

void PulseOutput::streamStateChanged(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (stream != output->m_stream.get() || pa_stream_get_state(stream) != PA_STREAM_FAILED)
        return;
    // A lost server fails its streams after the connection, which has told already.
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(output->m_context.get())))
        output->abandon(QStringLiteral("The sound server ended the CD's stream: %1")
                            .arg(serverError(output->m_context.get())));
    else
        output->goOn();
}

void PulseOutput::streamWantsData(pa_stream*, size_t, void* self) {
    static_cast<PulseOutput*>(self)->feed();
}

// The stream plays only once a second is read ahead, so it runs dry only once the reader has
// given nothing for as long as the read-ahead and the stream held: a read that stalls (a drive
// retrying, a share that stopped answering). Said once a Play: a drive that cannot keep up would
// say it again at every second read.
void PulseOutput::ranDry(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (stream != output->m_stream.get() || output->m_drain || output->m_session == 0 ||
        output->m_feed->isFinished(output->m_session) || std::exchange(output->m_toldRanDry, true))
        return;
    qCWarning(lcCdAudio) << "Reading the disc has stalled for longer than the audio read ahead:"
                         << "the CD is silent until it answers";
}

void PulseOutput::timeToFeed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    static_cast<PulseOutput*>(self)->feed();
}

void PulseOutput::drained(pa_stream*, int success, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    // Done, the operation needs no cancelling.
    pa_operation_unref(output->m_drain.release());
    if (success)
        qCInfo(lcCdAudio) << "Played the audio to its end";
    output->endStream();
    output->m_session = 0;
}
