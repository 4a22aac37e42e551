#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// Where each track of a cue sheet lies, as libcue reads it. Given only a sheet in the plain form
// that Palvo writes after its own checks, so that libcue never meets text it would complain
// about on standard error.
namespace CueTimings {

struct Track {
    bool audio = false;
    // In sectors from the start of the file; -1 when the track has no such index.
    qint64 index0 = -1;
    qint64 index1 = -1;
    // Silence in front of the track that no file holds (PREGAP), in sectors.
    qint64 pregap = 0;
};

// The tracks in the sheet's order; nothing when libcue cannot read the sheet.
std::optional<QList<Track>> read(const QByteArray& plainSheet);

} // namespace CueTimings
