#pragma once

#include "cdaudio/CdFormat.h"
#include "cdaudio/sources/CdTrack.h"
#include "cdaudio/sources/RawDrive.h"

#include <QList>
#include <QString>

#include <memory>

typedef struct _CdIo CdIo_t;

// An open CD drive, with the table of contents read when it was opened. libcdio opens a .cue
// file as a drive too, which is how the drive's own reading is tested without a drive.
// Closes what it opened when it goes. Its reads may block for seconds on a real drive: keep it
// off the user-interface thread.
class CdDrive final : public RawDrive {
public:
    static constexpr int kSectorBytes = CdFormat::kSectorBytes;
    static constexpr int kSectorsPerSecond = CdFormat::kSectorsPerSecond;

    // Opens source, a drive's device or a .cue file, and reads its table of contents. Null,
    // with the reason in whyNot, when there is no such drive or image or no readable disc in it.
    static std::unique_ptr<CdDrive> open(const QString& source, QString& whyNot);

    ~CdDrive() override;
    CdDrive(const CdDrive&) = delete;
    CdDrive& operator=(const CdDrive&) = delete;

    QString source() const override { return m_source; }
    const QList<CdTrack>& tracks() const { return m_tracks; }
    QList<CdTrack> audioTracks() const override;

    bool readAudio(int sector, int count, char* into) override;

private:
    CdDrive(CdIo_t* cdio, const QString& source);
    bool readTableOfContents();

    CdIo_t* m_cdio;
    QString m_source;
    QList<CdTrack> m_tracks;
};
