#pragma once

#include "cdaudio/sources/DiscPlace.h"

#include <QStringList>
#include <QtGlobal>

class MMControl;

// What "at once" means for the CD audio device's commands: the drives and discs of the tests
// that hold a command answer only when the test lets them, so a command that waits for one
// takes for ever; a second is five times what the slowest right answer took on a loaded machine.
constexpr qint64 kAtOnceMs = 1000;

// Gives the control the device command of that name ("Open", "Play", "Stop" or "Close"); Open
// opens place.
void sendCommand(MMControl& control, const QString& command, const DiscPlace& place = {});

// Gives the commands to the control one after another, as the program's scripts do, and fails
// the test for each that does not return at once.
void sendAtOnce(MMControl& control, const QStringList& commands);
