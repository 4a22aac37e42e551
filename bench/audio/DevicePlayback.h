#pragma once

#include <QString>

// The player side of the benchmark, run in a process of its own so that its memory and CPU
// time are the device's alone: plays the audio track of the disc image cue (seconds long) on
// the CD audio device through MMControl's commands, measures itself, then opens and plays the
// disc once more for a moment and stops it. Prints what it measured as key=value lines.
namespace DevicePlayback {

// Also prints the CPU time of each thread when threads is set.
int run(const QString& cue, int seconds, bool threads);

} // namespace DevicePlayback
