#pragma once

#include "cdaudio/playback/CdAudioDevice.h"
#include "core/CdAudioSetup.h"

#include <QObject>
#include <QString>

#include <memory>

// The main window's invisible multimedia control. The program only writes to it: three
// settings made once at start-up, kept as the control's properties ("Wait", "45",
// "DeviceType"), and the device commands Open, Play, Stop and Close, which it hands to the
// device as they come. Open is given the place to open with it.
class MMControl : public QObject, public CdAudioSetup {
    Q_OBJECT
public:
    explicit MMControl(std::unique_ptr<CdAudioDevice> device, QObject* parent = nullptr);

    void setWait(bool wait) override;
    void setNumberedProperty(int number, int value) override;
    void setDeviceType(const QString& type) override;

    void open(const DiscPlace& place);
    void play();
    void stop();
    void close();

private:
    std::unique_ptr<CdAudioDevice> m_device;
};
