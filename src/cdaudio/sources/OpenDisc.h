#pragma once

#include "cdaudio/sources/DiscAudio.h"

#include <QString>

#include <memory>

// Opens source for playing: a .cue file as a disc image, anything else as a CD drive's device.
// Null, with the reason in whyNot, when nothing there can be played.
std::unique_ptr<DiscAudio> openDiscAudio(const QString& source, QString& whyNot);
