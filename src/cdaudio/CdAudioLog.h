#pragma once

#include <QLoggingCategory>

// Where the CD audio device tells what went wrong; the program's scripts never hear of it.
Q_DECLARE_LOGGING_CATEGORY(lcCdAudio)
