#pragma once

#include "cdaudio/sources/CdTrack.h"

#include <QList>
#include <QString>

// A CD drive as DriveAudio reads the audio of its disc: the audio tracks, and raw reads of their
// sectors (little-endian 16-bit stereo, 2352 bytes a sector). Reads may block for seconds.
class RawDrive {
public:
    virtual ~RawDrive() = default;

    // The drive's device, for what the device logs.
    virtual QString source() const = 0;
    virtual QList<CdTrack> audioTracks() const = 0;
    // Reads count sectors from sector on into `into`, which holds count * 2352 bytes; false when
    // the drive reports an error.
    virtual bool readAudio(int sector, int count, char* into) = 0;
};
