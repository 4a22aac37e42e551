/*
 * Reads a drive's audio tracks block by block and pushes them into the ring for one session. play
 * walks the tracks, playTrack cuts each into blocks, and readBlock fetches a block with a second
 * try. The count of failed sectors is carried from track to track, so a run of failures across a
 * track boundary still adds up.
 */
#include "cdaudio/sources/DriveAudio.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/sources/CdDrive.h"
#include "cdaudio/sources/PcmSink.h"

#include <QByteArray>

#include <algorithm>

namespace {
// A third of a second: small enough for one transfer from a drive.
constexpr int kBlockSectors = 25;
// Playback gives up after this much audio in a row could not be read.
constexpr int kFailedSectorsToGiveUp = CdDrive::kSectorsPerSecond;
} // namespace

DriveAudio::DriveAudio(std::unique_ptr<RawDrive> drive) : m_drive(std::move(drive)) {}

DriveAudio::~DriveAudio() = default;

std::unique_ptr<DiscAudio> DriveAudio::open(const QString& device, QString& whyNot) {
    std::unique_ptr<CdDrive> drive = CdDrive::open(device, whyNot);
    if (!drive)
        return nullptr;
    return std::make_unique<DriveAudio>(std::move(drive));
}

QString DriveAudio::source() const {
    return m_drive->source();
}

bool DriveAudio::hasAudio() const {
    return !m_drive->audioTracks().isEmpty();
}

bool DriveAudio::play(quint64 session, PcmSink& ring) {
    int failedInARow = 0;
    for (const CdTrack& track : m_drive->audioTracks()) {
        const Outcome outcome = playTrack(session, ring, track, failedInARow);
        if (outcome == Outcome::Abandoned)
            return false;
        // Giving up still returns true: false is kept for an abandoned session, and what was
        // pushed so far can play out.
        if (outcome == Outcome::GaveUp)
            break;
    }
    return true;
}

DriveAudio::Outcome DriveAudio::playTrack(quint64 session, PcmSink& ring, const CdTrack& track,
                                          int& failedInARow) {
    QByteArray block(kBlockSectors * CdDrive::kSectorBytes, '\0');
    for (int sector = track.firstSector; sector < track.endSector; sector += kBlockSectors) {
        if (!ring.isCurrent(session))
            return Outcome::Abandoned;
        // The last block may be short: 60 sectors are read as 25, 25 and 10.
        const int count = std::min(kBlockSectors, track.endSector - sector);
        if (readBlock(session, ring, sector, count, block.data())) {
            failedInARow = 0;
        } else {
            qCWarning(lcCdAudio) << "Cannot read sectors" << sector << "to" << sector + count - 1 << "of"
                                 << m_drive->source() << "; playing silence";
            // The block still holds the audio of the read before, which would otherwise be heard
            // again.
            std::fill(block.begin(), block.end(), '\0');
            failedInARow += count;
            // With full blocks the count goes 25, 50, 75, so the third failure in a row stops
            // playing before its silence is pushed.
            if (failedInARow >= kFailedSectorsToGiveUp) {
                qCWarning(lcCdAudio) << "Stopping: a second of audio in a row could not be read";
                return Outcome::GaveUp;
            }
        }
        if (!ring.push(session, block.constData(), qsizetype(count) * CdDrive::kSectorBytes))
            return Outcome::Abandoned;
    }
    return Outcome::Played;
}

// The session is checked between the tries, since a failing read can take long and a second one is
// wasted once the session has ended.
bool DriveAudio::readBlock(quint64 session, PcmSink& ring, int sector, int count, char* into) {
    return m_drive->readAudio(sector, count, into) ||
           (ring.isCurrent(session) && m_drive->readAudio(sector, count, into));
}
