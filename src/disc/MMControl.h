#pragma once

#include "core/CdAudioSetup.h"
#include "disc/CdAudioDevice.h"

#include <QObject>
#include <QString>

#include <memory>

// The main window's invisible multimedia control. The program only writes to it: three
// settings made once at start-up, kept as the control's properties ("Wait", "45",
// "DeviceType"), and the device commands "Open", "Play", "Stop", "Close".
class MMControl : public QObject, public CdAudioSetup {
    Q_OBJECT
public:
    explicit MMControl(std::unique_ptr<CdAudioDevice> device, QObject* parent = nullptr);

    void setWait(bool wait) override;
    void setNumberedProperty(int number, int value) override;
    void setDeviceType(const QString& type) override;
    // Where the disc is, for the next "Open": the disc commands set it before they open.
    void setPlace(const DiscPlace& place) { m_place = place; }
    void setCommand(const QString& command);

private:
    std::unique_ptr<CdAudioDevice> m_device;
    DiscPlace m_place;
};
