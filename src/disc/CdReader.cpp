#include "disc/CdReader.h"

#include "disc/CdAudioLog.h"
#include "disc/CdDrive.h"
#include "disc/PcmRing.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {
// A third of a second: small enough for one transfer from a drive.
constexpr int kBlockSectors = 25;
// Playback gives up after this much audio in a row could not be read.
constexpr int kFailedSectorsToGiveUp = CdDrive::kSectorsPerSecond;
// An image or an idle drive lets the thread end at once; longer than this is a drive at work.
constexpr auto kLongestWaitForTheDrive = std::chrono::milliseconds(50);
} // namespace

class CdReader::Work {
public:
    Work(SourceLookup source, std::shared_ptr<PcmRing> ring, OutputStarter startOutput)
        : m_source(std::move(source)), m_ring(std::move(ring)), m_startOutput(std::move(startOutput)) {}

    void post(Command command, quint64 session);
    void run();
    void quit();
    bool waitUntilEnded(std::chrono::milliseconds most);

private:
    struct Queued {
        Command command;
        quint64 session;
    };
    enum class Outcome { Played, Abandoned, GaveUp };

    bool next(Queued& queued);
    void openDrive();
    void play(quint64 session);
    Outcome playTrack(quint64 session, const CdTrack& track, int& failedInARow);
    bool readBlock(quint64 session, int sector, int count, char* into);

    SourceLookup m_source;
    std::shared_ptr<PcmRing> m_ring;
    OutputStarter m_startOutput;
    std::unique_ptr<CdDrive> m_drive;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<Queued> m_queue;
    bool m_quit = false;
    bool m_hasEnded = false;
};

CdReader::CdReader(SourceLookup source, std::shared_ptr<PcmRing> ring, OutputStarter startOutput)
    : m_work(std::make_shared<Work>(std::move(source), std::move(ring), std::move(startOutput))),
      m_thread([work = m_work] { work->run(); }) {}

CdReader::~CdReader() {
    m_work->quit();
    if (m_work->waitUntilEnded(kLongestWaitForTheDrive))
        m_thread.join();
    else
        m_thread.detach();
}

void CdReader::post(Command command, quint64 session) {
    m_work->post(command, session);
}

void CdReader::Work::post(Command command, quint64 session) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({command, session});
    }
    m_wake.notify_one();
}

void CdReader::Work::quit() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_ring->reset();
}

bool CdReader::Work::waitUntilEnded(std::chrono::milliseconds most) {
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, most, [this] { return m_hasEnded; });
}

bool CdReader::Work::next(Queued& queued) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
    if (m_quit)
        return false;
    queued = m_queue.front();
    m_queue.pop_front();
    return true;
}

void CdReader::Work::run() {
    Queued queued{};
    while (next(queued)) {
        switch (queued.command) {
        case Command::Open:
            openDrive();
            break;
        case Command::Play:
            // A Play overtaken by a later command is over before it began.
            if (m_ring->isCurrent(queued.session))
                play(queued.session);
            break;
        case Command::Close:
            m_drive.reset();
            break;
        }
    }
    m_drive.reset();
    {
        std::lock_guard lock(m_mutex);
        m_hasEnded = true;
    }
    m_ended.notify_all();
}

void CdReader::Work::openDrive() {
    m_drive.reset();
    const QString source = m_source();
    if (source.isEmpty()) {
        qCWarning(lcCdAudio) << "No CD drive";
        return;
    }
    QString whyNot;
    m_drive = CdDrive::open(source, whyNot);
    if (!m_drive)
        qCWarning(lcCdAudio).noquote() << whyNot;
    else
        qCInfo(lcCdAudio) << "Opened" << source << "with" << m_drive->audioTracks().size() << "audio tracks";
}

void CdReader::Work::play(quint64 session) {
    if (!m_drive) {
        qCWarning(lcCdAudio) << "Nothing to play: no disc is open";
        return;
    }
    const QList<CdTrack> tracks = m_drive->audioTracks();
    if (tracks.isEmpty()) {
        qCWarning(lcCdAudio) << "The disc in" << m_drive->source() << "has no audio track";
        return;
    }
    m_startOutput(session);
    int failedInARow = 0;
    for (const CdTrack& track : tracks) {
        const Outcome outcome = playTrack(session, track, failedInARow);
        if (outcome == Outcome::Abandoned)
            return;
        if (outcome == Outcome::GaveUp)
            break;
    }
    m_ring->finish(session);
}

CdReader::Work::Outcome CdReader::Work::playTrack(quint64 session, const CdTrack& track, int& failedInARow) {
    QByteArray block(kBlockSectors * CdDrive::kSectorBytes, '\0');
    for (int sector = track.firstSector; sector < track.endSector; sector += kBlockSectors) {
        if (!m_ring->isCurrent(session))
            return Outcome::Abandoned;
        const int count = std::min(kBlockSectors, track.endSector - sector);
        if (readBlock(session, sector, count, block.data())) {
            failedInARow = 0;
        } else {
            qCWarning(lcCdAudio) << "Cannot read sectors" << sector << "to" << sector + count - 1 << "of"
                                 << m_drive->source() << "; playing silence";
            std::fill(block.begin(), block.end(), '\0');
            failedInARow += count;
            if (failedInARow >= kFailedSectorsToGiveUp) {
                qCWarning(lcCdAudio) << "Stopping: a second of audio in a row could not be read";
                return Outcome::GaveUp;
            }
        }
        if (!m_ring->push(session, block.constData(), qsizetype(count) * CdDrive::kSectorBytes))
            return Outcome::Abandoned;
    }
    return Outcome::Played;
}

bool CdReader::Work::readBlock(quint64 session, int sector, int count, char* into) {
    // A drive often reads on the second try what it missed on the first; a Play that was
    // abandoned meanwhile does not wait for it.
    return m_drive->readAudio(sector, count, into) ||
           (m_ring->isCurrent(session) && m_drive->readAudio(sector, count, into));
}
