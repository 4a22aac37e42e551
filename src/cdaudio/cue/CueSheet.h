#pragma once

#include "cdaudio/cue/AudioSpan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TrackFiles;

// The audio of a disc image described by a cue sheet, in the order a CD player plays it: from
// INDEX 01 of the first audio track to the end of the last, each later track with its gap
// (PREGAP as silence, then INDEX 00 to INDEX 01 from its file), each track followed by its
// POSTGAP as silence. Data tracks are never played. A track whose file is missing, refused or
// undescribed is left out, with the reason in problems; each FILE is found and probed once.
namespace CueSheet {

// Far beyond any real sheet: a large file that merely ends in .cue is not read into memory.
inline constexpr qint64 kLargestSheet = 1024 * 1024;

struct AudioTracks {
    QList<ImageTrack> tracks;
    QStringList problems;
    // False when the text could not be read as a cue sheet at all; then problems holds why.
    bool isSheet = false;
};

// Reads the sheet at path; its files are looked for in its folder. The sheet follows the rule its
// track files follow: its real path, links followed, lies inside that folder, or it is not read.
AudioTracks read(const QString& path);
// The tracks of the sheet at path, whose text was read already, with its files found by files.
AudioTracks read(const QString& path, const QByteArray& text, TrackFiles& files);
// The audio tracks of the sheet's text, with its files looked for in folder.
AudioTracks parse(const QByteArray& sheet, const QString& folder);
AudioTracks parse(const QByteArray& sheet, TrackFiles& files);

// The real path of the sheet called name in the folder of files, when it is a regular file that
// lies inside it; empty text, with the reason in whyNot, when it is not.
QString sheetIn(TrackFiles& files, const QString& name, QString& whyNot);

// The text of the sheet at path, at most kLargestSheet bytes of a regular file; empty, with the
// reason in whyNot, when it cannot be read or is larger.
QByteArray textOf(const QString& path, QString& whyNot);

} // namespace CueSheet
