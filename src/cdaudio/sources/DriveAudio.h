#pragma once

#include "cdaudio/sources/DiscAudio.h"

#include <memory>

class RawDrive;
struct CdTrack;

// The audio tracks of a CD in a drive, read through libcdio's (CdDrive) or another RawDrive.
// A drive often reads on the second try what it missed on the first; what it cannot read plays
// as silence, and after a second of it in a row playing stops.
class DriveAudio : public DiscAudio {
public:
    // Opens the drive's device; null, with the reason in whyNot, when there is no readable disc.
    static std::unique_ptr<DiscAudio> open(const QString& device, QString& whyNot);
    explicit DriveAudio(std::unique_ptr<RawDrive> drive);
    ~DriveAudio() override;

    QString source() const override;
    bool hasAudio() const override;
    bool play(quint64 session, PcmSink& ring) override;

private:
    enum class Outcome { Played, Abandoned, GaveUp };

    Outcome playTrack(quint64 session, PcmSink& ring, const CdTrack& track, int& failedInARow);
    bool readBlock(quint64 session, PcmSink& ring, int sector, int count, char* into);

    std::unique_ptr<RawDrive> m_drive;
};
