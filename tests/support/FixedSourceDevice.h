#pragma once

#include "cdaudio/playback/CdAudioDevice.h"

#include <QString>

#include <memory>

// The device that plays source on the system's audio output, wherever it is opened: a CD
// drive's device (such as "/dev/sr0") or the .cue file of a disc image.
std::unique_ptr<CdAudioDevice> makeCdAudioDevice(const QString& source);
