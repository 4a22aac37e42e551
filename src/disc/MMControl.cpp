#include "disc/MMControl.h"

#include "cdaudio/CdAudioLog.h"

MMControl::MMControl(std::unique_ptr<CdAudioDevice> device, QObject* parent)
    : QObject(parent), m_device(std::move(device)) {
    setObjectName(QStringLiteral("MMControl1"));
}

void MMControl::setWait(bool wait) {
    m_wait = wait;
}

void MMControl::setProperty(int number, int value) {
    m_numbered[number] = value;
}

int MMControl::property(int number) const {
    const auto found = m_numbered.find(number);
    return found == m_numbered.end() ? 0 : found->second;
}

void MMControl::setDeviceType(const QString& type) {
    m_deviceType = type;
}

void MMControl::setCommand(const QString& command) {
    if (command == QLatin1String("Open"))
        m_device->open(m_place);
    else if (command == QLatin1String("Play"))
        m_device->play();
    else if (command == QLatin1String("Stop"))
        m_device->stop();
    else if (command == QLatin1String("Close"))
        m_device->close();
    else
        qCWarning(lcCdAudio) << "Unknown device command" << command;
}
