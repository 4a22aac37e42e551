#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a cue sheet says, read line by line as the common cue readers read it: UTF-8 (with or
// without its byte-order mark, Latin-1 when it is not UTF-8) or UTF-16 of either byte order with
// its mark, keywords in any letter case, names bare or in double or single quotes, times as
// minutes:seconds:frames (75 frames a second). Other text with NUL bytes is no text at all. A sheet that asks
// for what no disc holds is malformed, and none of it is used: a time or gap beyond the longest disc
// (99:59:74), an INDEX number outside 0 to 99, a track number outside 1 to 99, more than 99 tracks or more
// FILE lines than such a disc needs, a keyword that no cue sheet has, or an index or gap before any track.
// What is wrong is told by its line and never quoted: a sheet may be any file.
namespace CueSheetLines {

// The most FILE lines of a sheet: each of 99 tracks with its gap in a file of its own.
inline constexpr int kMostFiles = 2 * 99;

struct File {
    QString name;
    // The type as written, in capitals (BINARY, MOTOROLA, WAVE, ...); empty when the line names
    // none.
    QString type;
    // The sheet's line that names it, from 1.
    int line = 0;
};

struct Track {
    bool audio = false;
    // In sectors from the start of the file that holds them; -1 when the track has no such
    // index.
    qint64 index0 = -1;
    qint64 index1 = -1;
    // Indexes into Sheet::files of the file named last before each index; -1 when none was.
    int fileAtIndex0 = -1;
    int fileAtIndex1 = -1;
    // Silence that no file holds, in sectors: in front of the track (PREGAP) and after it
    // (POSTGAP).
    qint64 pregap = 0;
    qint64 postgap = 0;
};

struct Sheet {
    QList<File> files;
    // In the order of the sheet's TRACK lines.
    QList<Track> tracks;
    // False when the bytes are no text: NUL bytes in what is not UTF-16.
    bool isText = true;
    // Empty when the sheet is well formed; else what is wrong, and on which line.
    QString malformed;
};

Sheet read(const QByteArray& text);

} // namespace CueSheetLines
