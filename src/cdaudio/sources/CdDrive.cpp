/*
 * Opens a drive or cue file through libcdio, turns its table of contents into tracks with sector
 * ranges, and reads raw audio sectors. The object takes over the libcdio handle before the table
 * is read, so a disc that fails there is closed by the destructor.
 */
#include "cdaudio/sources/CdDrive.h"

#include "cdaudio/sources/CdioLog.h"

#include <cdio/cdio.h>

namespace {
// A data track that follows an audio track starts with a two-second gap recorded in its own
// mode, which the table of contents counts to the audio track in front of it.
constexpr int kGapBeforeDataTrack = 2 * CdDrive::kSectorsPerSecond;

driver_id_t driverFor(const QString& source) {
    return source.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive) ? DRIVER_BINCUE : DRIVER_DEVICE;
}
} // namespace

std::unique_ptr<CdDrive> CdDrive::open(const QString& source, QString& whyNot) {
    // Comes before cdio_open, so that errors from the opening itself already go to the log.
    routeCdioLogToCategory();
    CdIo_t* cdio = cdio_open(source.toLocal8Bit().constData(), driverFor(source));
    if (!cdio) {
        whyNot = QStringLiteral("No CD drive or disc image at %1").arg(source);
        return nullptr;
    }
    std::unique_ptr<CdDrive> drive(new CdDrive(cdio, source));
    if (!drive->readTableOfContents()) {
        whyNot = QStringLiteral("No readable disc in %1").arg(source);
        return nullptr;
    }
    return drive;
}

CdDrive::CdDrive(CdIo_t* cdio, const QString& source) : m_cdio(cdio), m_source(source) {}

CdDrive::~CdDrive() {
    cdio_destroy(m_cdio);
}

bool CdDrive::readTableOfContents() {
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    const lsn_t leadOut = cdio_get_track_lsn(m_cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 ||
        leadOut == CDIO_INVALID_LSN)
        return false;
    for (int number = first; number < first + count; ++number) {
        const lsn_t start = cdio_get_track_lsn(m_cdio, track_t(number));
        if (start == CDIO_INVALID_LSN)
            return false;
        const bool audio = cdio_get_track_format(m_cdio, track_t(number)) == TRACK_FORMAT_AUDIO;
        // The lead-out is the right end for the last track; the loop below pulls the others in to
        // where the next one starts.
        m_tracks.append({number, start, leadOut, audio});
    }
    for (qsizetype i = 0; i + 1 < m_tracks.size(); ++i) {
        CdTrack& track = m_tracks[i];
        const CdTrack& next = m_tracks[i + 1];
        const int gap = track.audio && !next.audio ? kGapBeforeDataTrack : 0;
        // At 75 sectors a second, audio followed by data at 20000 ends at 19850. The max keeps a
        // track shorter than the gap from ending before it starts: it gets zero sectors, and
        // audioTracks leaves it out.
        track.endSector = std::max(track.firstSector, next.firstSector - gap);
    }
    return true;
}

QList<CdTrack> CdDrive::audioTracks() const {
    QList<CdTrack> audio;
    for (const CdTrack& track : m_tracks)
        if (track.audio && track.sectors() > 0)
            audio.append(track);
    return audio;
}

// The caller's buffer must hold count * kSectorBytes bytes.
bool CdDrive::readAudio(int sector, int count, char* into) {
    return cdio_read_audio_sectors(m_cdio, into, sector, unsigned(count)) == DRIVER_OP_SUCCESS;
}
