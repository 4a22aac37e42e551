/*
 * Defines the logging category that the CD audio code writes to.
 */
#include "disc/CdAudioLog.h"

Q_LOGGING_CATEGORY(lcCdAudio, "palvo.cdaudio")
