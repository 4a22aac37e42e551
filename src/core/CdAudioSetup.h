#pragma once

#include <QString>

// The settings the start-up gives the CD audio device's control before any command.
class CdAudioSetup {
public:
    virtual ~CdAudioSetup() = default;

    virtual void setWait(bool wait) = 0;
    // The one setting the program names only by its number (45).
    virtual void setNumberedProperty(int number, int value) = 0;
    virtual void setDeviceType(const QString& type) = 0;
};
