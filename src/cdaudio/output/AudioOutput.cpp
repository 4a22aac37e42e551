#include "cdaudio/output/AudioOutput.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/CdDrive.h"
#include "cdaudio/PcmFeed.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kBytesPerFrame = 4;
// Writing starts once this much is read ahead, so that a slow second read makes no gap.
constexpr qsizetype kPrimeBytes = CdDrive::kSectorsPerSecond * CdDrive::kSectorBytes;
// Until the read-ahead is there, the output looks for it often, so that playing starts at once.
constexpr int kPrimingIntervalMs = 10;
// Each feed wakes the audio thread, which costs more than the copying: once playing, feed the
// stream a few times per buffer's worth of audio, enough to keep it nearly full, and not much
// more often than Qt's sink wakes the thread for its own upkeep.
constexpr int kFeedsPerBuffer = 4;
constexpr int kLongestFeedIntervalMs = 50;

QAudioFormat cdFormat() {
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

int toppingUpIntervalMs(const QAudioSink& sink) {
    const auto bufferMs = int(sink.format().durationForBytes(int(sink.bufferSize())) / 1000);
    return std::clamp(bufferMs / kFeedsPerBuffer, kPrimingIntervalMs, kLongestFeedIntervalMs);
}
} // namespace

AudioOutput::AudioOutput(std::shared_ptr<PcmFeed> feed)
    : m_feed(std::move(feed)), m_feedTimer(new QTimer(this)) {
    m_feedTimer->setTimerType(Qt::PreciseTimer);
    connect(m_feedTimer, &QTimer::timeout, this, &AudioOutput::feed);
}

AudioOutput::~AudioOutput() {
    closeSink();
}

void AudioOutput::start(quint64 session) {
    closeSink();
    if (!m_feed->isCurrent(session))
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        qCWarning(lcCdAudio) << "No audio output to play the CD on";
        m_feed->abandon(session);
        return;
    }
    qCInfo(lcCdAudio) << "Opening the audio output" << device.description();
    m_sink = std::make_unique<QAudioSink>(device, cdFormat());
    m_pcm = m_sink->start();
    if (!m_pcm || m_sink->error() != QAudio::NoError) {
        qCWarning(lcCdAudio) << "Cannot open the audio output" << device.description() << m_sink->error();
        closeSink();
        m_feed->abandon(session);
        return;
    }
    m_session = session;
    m_primed = false;
    m_written = 0;
    m_feedTimer->start(kPrimingIntervalMs);
    // The first write need not wait for the timer.
    feed();
}

bool AudioOutput::sinkFailed() const {
    return m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError;
}

void AudioOutput::feed() {
    if (!m_feed->isCurrent(m_session)) {
        closeSink();
        return;
    }
    // A lost sound server shows as a stopped sink, or as a stream that takes nothing at all.
    const qsizetype room = m_sink->bytesFree();
    if (sinkFailed() || room < 0) {
        qCWarning(lcCdAudio) << "The audio output went away during playback";
        closeSink();
        m_feed->abandon(m_session);
        return;
    }
    const bool finished = m_feed->isFinished(m_session);
    if (!m_primed) {
        m_primed = finished || m_feed->buffered(m_session) >= kPrimeBytes;
        if (!m_primed)
            return;
        m_feedTimer->setInterval(toppingUpIntervalMs(*m_sink));
    }
    // Only as much as the stream takes now: more would not wait, it would be dropped.
    const QByteArray pcm = m_feed->take(m_session, room - room % kBytesPerFrame);
    if (!pcm.isEmpty())
        m_written += m_pcm->write(pcm);
    else if (finished)
        playOut(room);
}

// The stream starts playing only once its buffer has filled: audio shorter than that gets
// silence after it. Once all has played the stream runs dry and the sink turns idle.
void AudioOutput::playOut(qsizetype room) {
    const qsizetype unfilled = m_sink->bufferSize() - m_written;
    if (m_sink->state() == QAudio::IdleState)
        closeSink();
    else if (unfilled > 0)
        m_written +=
            m_pcm->write(QByteArray(std::min(room, unfilled) / kBytesPerFrame * kBytesPerFrame, '\0'));
}

void AudioOutput::closeSink() {
    m_feedTimer->stop();
    m_pcm = nullptr;
    if (!m_sink)
        return;
    m_sink->stop();
    m_sink.reset();
    qCInfo(lcCdAudio) << "Closed the audio output";
}
