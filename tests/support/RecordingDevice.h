#pragma once

#include "disc/CdAudioDevice.h"

#include <QStringList>

#include <memory>

// Stands in for the CD drive, which these machines do not have: it remembers the commands it
// was given, in order, in a list the test keeps hold of after the window owns the device.
class RecordingDevice : public CdAudioDevice {
public:
    explicit RecordingDevice(std::shared_ptr<QStringList> commands) : m_commands(std::move(commands)) {}

    void open() override { m_commands->append(QStringLiteral("Open")); }
    void play() override { m_commands->append(QStringLiteral("Play")); }
    void stop() override { m_commands->append(QStringLiteral("Stop")); }
    void close() override { m_commands->append(QStringLiteral("Close")); }

private:
    std::shared_ptr<QStringList> m_commands;
};
