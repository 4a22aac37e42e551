/*
 * Keeps the start-up settings as dynamic Qt properties, which need no declaration, and passes each
 * device command straight to the device it owns.
 */
#include "disc/MMControl.h"

#include <QVariant>

// The device must not be null, since the commands call it unchecked.
MMControl::MMControl(std::unique_ptr<CdAudioDevice> device, QObject* parent)
    : QObject(parent), m_device(std::move(device)) {
    setObjectName(QStringLiteral("MMControl1"));
}

void MMControl::setWait(bool wait) {
    setProperty("Wait", wait);
}

// The number in decimal is the property's name: 45 becomes "45".
void MMControl::setNumberedProperty(int number, int value) {
    setProperty(QByteArray::number(number).constData(), value);
}

void MMControl::setDeviceType(const QString& type) {
    setProperty("DeviceType", type);
}

void MMControl::open(const DiscPlace& place) {
    m_device->open(place);
}

void MMControl::play() {
    m_device->play();
}

void MMControl::stop() {
    m_device->stop();
}

void MMControl::close() {
    m_device->close();
}
