#include "disc/CdReader.h"

#include "disc/CdAudioLog.h"
#include "disc/CdDrive.h"
#include "disc/PcmRing.h"

#include <QByteArray>

#include <algorithm>

namespace {
// A third of a second: small enough for one transfer from a drive.
constexpr int kBlockSectors = 25;
// Playback gives up after this much audio in a row could not be read.
constexpr int kFailedSectorsToGiveUp = CdDrive::kSectorsPerSecond;
} // namespace

CdReader::CdReader(SourceLookup source, PcmRing& ring, OutputStarter startOutput)
    : m_source(std::move(source)), m_ring(ring), m_startOutput(std::move(startOutput)),
      m_thread(&CdReader::run, this) {}

CdReader::~CdReader() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_ring.reset();
    m_thread.join();
}

void CdReader::post(Command command, quint64 session) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({command, session});
    }
    m_wake.notify_one();
}

bool CdReader::next(Queued& queued) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
    if (m_quit)
        return false;
    queued = m_queue.front();
    m_queue.pop_front();
    return true;
}

void CdReader::run() {
    Queued queued{};
    while (next(queued)) {
        switch (queued.command) {
        case Command::Open:
            openDrive();
            break;
        case Command::Play:
            // A Play overtaken by a later command is over before it began.
            if (m_ring.isCurrent(queued.session))
                play(queued.session);
            break;
        case Command::Close:
            m_drive.reset();
            break;
        }
    }
    m_drive.reset();
}

void CdReader::openDrive() {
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
}

void CdReader::play(quint64 session) {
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
    m_ring.finish(session);
}

CdReader::Outcome CdReader::playTrack(quint64 session, const CdTrack& track, int& failedInARow) {
    QByteArray block(kBlockSectors * CdDrive::kSectorBytes, '\0');
    for (int sector = track.firstSector; sector < track.endSector; sector += kBlockSectors) {
        if (!m_ring.isCurrent(session))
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
        if (!m_ring.push(session, block.constData(), qsizetype(count) * CdDrive::kSectorBytes))
            return Outcome::Abandoned;
    }
    return Outcome::Played;
}

bool CdReader::readBlock(quint64 session, int sector, int count, char* into) {
    // A drive often reads on the second try what it missed on the first; a Play that was
    // abandoned meanwhile does not wait for it.
    return m_drive->readAudio(sector, count, into) ||
           (m_ring.isCurrent(session) && m_drive->readAudio(sector, count, into));
}
