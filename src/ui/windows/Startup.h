#pragma once

#include <QObject>

#include <functional>
#include <memory>

class CdAudioDevice;

// Puts the program together: the splash for its time, then the main window, with the CD audio
// device that makeDevice makes, loaded and shown; it lives until the program ends. A load that
// fails ends the program, saying why.
class Startup : public QObject {
    Q_OBJECT
public:
    explicit Startup(std::function<std::unique_ptr<CdAudioDevice>()> makeDevice);

    // Shows the splash; false when the program cannot start (the user has been told why).
    bool begin();

private:
    void showMainWindow();

    std::function<std::unique_ptr<CdAudioDevice>()> m_makeDevice;
};
