#pragma once

#include "cdaudio/playback/CdAudioDevice.h"

#include <QList>
#include <QStringList>

#include <memory>

// Stands in for the CD drive, which these machines do not have: it remembers the commands it
// was given, in order, and the places it was opened on when asked to, in lists the test keeps
// hold of after the window owns the device.
class RecordingDevice : public CdAudioDevice {
public:
    explicit RecordingDevice(std::shared_ptr<QStringList> commands,
                             std::shared_ptr<QList<DiscPlace>> places = nullptr)
        : m_commands(std::move(commands)), m_places(std::move(places)) {}

    void open(const DiscPlace& place) override {
        m_commands->append(QStringLiteral("Open"));
        if (m_places)
            m_places->append(place);
    }
    void play() override { m_commands->append(QStringLiteral("Play")); }
    void stop() override { m_commands->append(QStringLiteral("Stop")); }
    void close() override { m_commands->append(QStringLiteral("Close")); }

private:
    std::shared_ptr<QStringList> m_commands;
    std::shared_ptr<QList<DiscPlace>> m_places;
};
