/*
 * Runs a CdReader against a ring buffer that only the test empties, so what was played can be read
 * back as bytes. Commands are posted to the reader, and play() keeps the session number that
 * reset() returns. played() then posts one more Open as a barrier, waits for the reader to reach
 * it and takes that session's audio.
 */
#include "support/CapturingDevice.h"

#include "cdaudio/output/AudioPlayback.h"
#include "cdaudio/playback/CdReader.h"
#include "cdaudio/playback/PcmRing.h"
#include "cdaudio/playback/SharedAudioOutput.h"
#include "cdaudio/sources/DiscSource.h"
#include "cdaudio/sources/OpenDisc.h"

#include <QFile>

namespace {
// Far more than any disc of the tests holds: the reader never waits for room.
constexpr qsizetype kCapacity = 16 * 1024 * 1024;
// The place that marks the barrier, which no window holds.
const QString kBarrierPlace = QStringLiteral("<barrier>");

// Leaves what is played in the ring, where the test takes it.
class KeptInTheRing final : public AudioPlayback {
public:
    void connect() override {}
    void start(quint64) override {}
    void silence() override {}
};

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

CapturingDevice::CapturingDevice() : m_ring(std::make_shared<PcmRing>(kCapacity)) {
    // The barrier opens a disc of its own, which opens without a word.
    const QString barrierCue = m_barrierDisc.filePath(QStringLiteral("barrier.cue"));
    write(m_barrierDisc.filePath(QStringLiteral("barrier.bin")), QByteArray(2352, '\0'));
    write(barrierCue, "FILE \"barrier.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    // Runs when the reader looks up the place of an Open. The barrier's place is counted under the
    // lock and wakes played(); the lambda shares ownership of the barrier, so it needs no pointer
    // to the device.
    const auto source = [barrier = m_barrier, barrierCue](const DiscPlace& at) {
        if (at.cdPath != kBarrierPlace)
            return DiscSource::choose(at, [] { return QString::fromLatin1(kDefaultDrive); });
        const std::lock_guard lock(barrier->mutex);
        ++barrier->reached;
        barrier->passed.notify_all();
        return barrierCue;
    };
    m_output = std::make_shared<SharedAudioOutput>(
        m_ring, [](std::shared_ptr<PcmFeed>) { return std::make_unique<KeptInTheRing>(); });
    // The reader is declared after m_barrierDisc and so is destroyed first, while the folder still
    // exists.
    m_reader = std::make_unique<CdReader>(source, &openDiscAudio, m_ring, m_output);
}

CapturingDevice::~CapturingDevice() {
    m_output->release();
}

void CapturingDevice::open(const DiscPlace& place) {
    m_ring->reset();
    m_reader->post(CdReader::Command::Open, 0, place);
}

void CapturingDevice::play() {
    m_session = m_ring->reset();
    m_reader->post(CdReader::Command::Play, m_session);
}

void CapturingDevice::stop() {
    m_ring->reset();
}

void CapturingDevice::close() {
    m_ring->reset();
    m_reader->post(CdReader::Command::Close);
}

std::optional<QByteArray> CapturingDevice::played(int ms) {
    m_reader->post(CdReader::Command::Open, 0, DiscPlace{kBarrierPlace, {}});
    // Barriers are numbered so that a late one cannot satisfy a later call: if the first call
    // times out, the second waits for reached >= 2, and the arrival of barrier 1 is not enough.
    const int barrier = ++m_barriers;
    std::unique_lock lock(m_barrier->mutex);
    if (!m_barrier->passed.wait_for(lock, std::chrono::milliseconds(ms),
                                    [&] { return m_barrier->reached >= barrier; }))
        return std::nullopt;
    return m_ring->take(m_session, m_ring->buffered(m_session));
}
