#pragma once

#include "cdaudio/sources/DiscPlace.h"

#include <QStringList>
#include <QtGlobal>

class MMControl;

// What "at once" means for the CD audio device's commands: well below what a user notices,
// and far below what a drive or a sound server can take to answer.
constexpr qint64 kAtOnceMs = 200;

// Gives the control the device command of that name ("Open", "Play", "Stop" or "Close"); Open
// opens place.
void sendCommand(MMControl& control, const QString& command, const DiscPlace& place = {});

// Gives the commands to the control one after another, as the program's scripts do, and fails
// the test for each that does not return at once.
void sendAtOnce(MMControl& control, const QStringList& commands);
