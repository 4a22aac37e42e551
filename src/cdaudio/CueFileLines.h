#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the cue sheet's FILE lines say about each track, which libcue 2.2 does not tell: the
// type of each file (BINARY, MOTOROLA, WAVE, ...), and which file holds a track's INDEX 00 and
// INDEX 01. libcue gives a wrong file to the tracks after a FILE line that falls between a
// track's INDEX 00 and INDEX 01, as in rips that keep each gap at the end of the track before.
namespace CueFileLines {

struct File {
    QString name;
    // The type as written, in capitals; empty when the line names none.
    QString type;
};

struct Track {
    // Indexes into Lines::files; -1 when the sheet names no file before the index, or has no
    // such index.
    int fileAtIndex0 = -1;
    int fileAtIndex1 = -1;
};

struct Lines {
    QList<File> files;
    // In the order of the sheet's TRACK lines.
    QList<Track> tracks;
};

Lines scan(const QByteArray& sheet);

} // namespace CueFileLines
