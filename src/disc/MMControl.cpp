#include "disc/MMControl.h"

#include "cdaudio/CdAudioLog.h"

#include <QVariant>

MMControl::MMControl(std::unique_ptr<CdAudioDevice> device, QObject* parent)
    : QObject(parent), m_device(std::move(device)) {
    setObjectName(QStringLiteral("MMControl1"));
}

void MMControl::setWait(bool wait) {
    setProperty("Wait", wait);
}

void MMControl::setNumberedProperty(int number, int value) {
    setProperty(QByteArray::number(number).constData(), value);
}

void MMControl::setDeviceType(const QString& type) {
    setProperty("DeviceType", type);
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
