#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// How a track file holds its audio: raw 16-bit stereo sectors in either byte order, or a sound
// file (WAVE, FLAC, Ogg, MP3, AIFF) that must be decoded.
enum class SampleOrder { LittleEndian, BigEndian, Decoded };

// A stretch of an image's audio as it is played: sectors of one track file, or silence when
// file is empty. Sectors are the disc's 1/75 s (2352 bytes, 588 frames), counted from the start
// of the file.
struct AudioSpan {
    QString file;
    SampleOrder order = SampleOrder::LittleEndian;
    qint64 firstSector = 0;
    // -1: to the end of the file.
    qint64 sectors = -1;

    bool isSilence() const { return file.isEmpty(); }
};

// One audio track of an image, as a CD player plays it: the gap in front of it (silence for a
// PREGAP, the file's own sectors from INDEX 00), the track from INDEX 01 to its end, then
// silence for a POSTGAP.
struct ImageTrack {
    int number = 0;
    QList<AudioSpan> spans;
};
