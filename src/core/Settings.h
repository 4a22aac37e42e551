#pragma once

#include <QString>

// The values read from Palvo.ini, each exactly as read. Only CDPath is used by this version.
struct Settings {
    QString VideoMode;
    QString VideoValue1;
    QString VideoValue2;
    QString SoundValue;
    QString SoundLine;
    QString CDPath;
};
