#pragma once

#include "cdaudio/DiscPlace.h"

#include <QString>

// What the CD audio device opens for the program's disc. In this order:
// - CDPath's folder holds a cue sheet: the sheet that names the loaded image in a FILE line,
//   else the first *.cue in name order;
// - CDPath lies on a mounted CD: that drive's device;
// - else the system's default drive (empty text when it has none).
// Asks the file system and the drives: for the device's reader thread, never the window's.
namespace DiscSource {

QString choose(const DiscPlace& place);

// The cue sheet of folder that names image in a FILE line, else its first *.cue in name order;
// empty text when it has none.
QString cueSheetIn(const QString& folder, const QString& image);

} // namespace DiscSource
