#pragma once

#include "cdaudio/sources/DiscPlace.h"

#include <QString>

#include <functional>

// What the CD audio device opens for the program's disc. In this order:
// - CDPath's folder holds a cue sheet: the sheet that names the loaded image in a FILE line,
//   else the first *.cue in name order;
// - CDPath lies on a mounted CD: that drive's device;
// - else the system's default drive, as defaultDrive tells it (empty text when it has none).
// Only regular files count as sheets, and the folder is listed once. Asks the file system and
// the drives: for the device's reader thread, never the window's.
namespace DiscSource {

QString choose(const DiscPlace& place, const std::function<QString()>& defaultDrive);

// The cue sheet of folder that names image in a FILE line, else its first *.cue in name order;
// empty text when it has none. Of a folder of many sheets only the first hundred are read.
QString cueSheetIn(const QString& folder, const QString& image);

} // namespace DiscSource
