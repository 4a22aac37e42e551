#pragma once

#include "core/Settings.h"

#include <QString>

#include <optional>

class CdAudioSetup;
class Console;

// The main window's load, less the window: reads Palvo.ini from the current folder, sets up
// the CD audio device without opening it, and writes the report on the emulated units with its
// summary.
class StartupScript {
public:
    StartupScript(Console& console, CdAudioSetup& device);

    // The settings, or nothing when Palvo.ini cannot be read; failure then says why, naming the
    // file's full path. Nothing is written to the device on that path.
    std::optional<Settings> run(QString* failure);

    int InitFailures() const { return m_InitFailures; }
    void ReportInitSummary();

private:
    std::optional<Settings> readSettings(QString* failure);

    Console& m_console;
    CdAudioSetup& m_device;
    int m_InitFailures = 0;
};
