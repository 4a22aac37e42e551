#pragma once

#include "cdaudio/sources/DiscPlace.h"

#include <QString>

#include <functional>
#include <memory>

class DiscAudio;

// What the CD audio device opens for the program's disc. In this order:
// - CDPath's folder holds a cue sheet: the sheet that names the loaded image in a FILE line,
//   else the first *.cue in name order;
// - CDPath lies on a mounted CD: that drive's device;
// - else the system's default drive, as defaultDrive tells it (empty text when it has none).
// Only regular files whose real path lies inside the folder count as sheets; one that leads out
// of it is not read, and the log says so. The folder is listed once, and the sheet chosen is read
// once: the text it was chosen by is the one played. Asks the file system and the drives: for
// the device's reader thread, never the window's.
namespace DiscSource {

// The drive or the cue sheet that open() opens.
QString choose(const DiscPlace& place, const std::function<QString()>& defaultDrive);

// Opens what choose() names. A drive is not opened once toldToQuit says so, since opening one
// may take seconds. Null, with the reason in whyNot (empty when told to quit), when nothing there
// plays.
std::unique_ptr<DiscAudio> open(const DiscPlace& place, const std::function<QString()>& defaultDrive,
                                const std::function<bool()>& toldToQuit, QString& whyNot);

} // namespace DiscSource
