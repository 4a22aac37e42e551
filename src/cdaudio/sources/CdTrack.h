#pragma once

// One track of a disc's table of contents, in logical sectors of 2352 bytes (sector 0 is at
// 00:02:00 on the disc).
struct CdTrack {
    int number = 0;
    int firstSector = 0;
    // One past the track's last sector of its own content, leaving out the gap in front of a
    // following track of the other kind.
    int endSector = 0;
    bool audio = false;

    int sectors() const { return endSector - firstSector; }
};
