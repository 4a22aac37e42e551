#include "cdaudio/CdAudioLog.h"

// The panes are the program's only log: the device says nothing unless something fails, and its
// commands and progress show only when QT_LOGGING_RULES asks for them.
Q_LOGGING_CATEGORY(lcCdAudio, "palvo.cdaudio", QtWarningMsg)
