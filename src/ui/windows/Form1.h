#pragma once

#include "disc/DiscController.h"
#include "disc/DiscView.h"
#include "ui/menus/MainMenus.h"
#include "ui/windows/MainWindowLayout.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CdAudioDevice;
class CommandGate;
class MMControl;

// The main window: two console panes, the disc strip, the status bar and the four menus. It
// shows the game disc that its disc commands own, and every command of the program is given
// through its menu bar and passes its gate.
class Form1 : public QMainWindow, private DiscView {
    Q_OBJECT
public:
    // device plays the disc's audio behind MMControl1.
    explicit Form1(std::unique_ptr<CdAudioDevice> device, QWidget* parent = nullptr);
    ~Form1() override;

    // Loads the window's fonts and pictures into Qt's caches before the window is created.
    static void prepare();

    // The window's load: settings, device set-up and the start-up report. On failure it says
    // why, and the window must not be shown.
    bool load(QString* failure);

    void ConsoleWrite(const QString& text, ConsoleMode mode) override;
    // Lists the image's first 100 bytes, read by the disc commands.
    void DumpImageHeader(const QByteArray& header) override;

    const QString& CDPath() const { return m_disc.CDPath(); }
    void setCDPath(const QString& path) { m_disc.setCDPath(path); }
    const QString& LoadedImage() const { return m_disc.LoadedImage(); }
    int InitFailures() const { return m_InitFailures; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectCommands();

    void setActivity(const QString& text) override;
    void showDiscState(DiscState state) override;
    void setVolumeLine(const QString& text) override;
    void showDiscPicture(bool discIn) override;
    void inform(const QString& text) override;
    void showWaiting(bool waiting) override;

    void showPlaceholderMessage();
    void showControlsMessage();
    void openCdOptions();
    void openAbout();
    void lockWhileOpen(QWidget* dialog);
    bool isLocked() const;
    bool isHeld() const;
    void openHelpDocument(const QString& name);
    void exitCommand();
    void stopAndCloseDevice();
    void endProgram();

    MainWindowLayout m_layout;
    MainMenus m_menus;
    MMControl* MMControl1;
    CommandGate* m_gate;
    DiscController m_disc;
    // The CD options dialog or the About window while it holds the main window.
    QPointer<QWidget> m_lockedBy;
    int m_InitFailures = 0;
    // The device is stopped and closed on the way out only once the load has set it up.
    bool m_loaded = false;
    bool m_ending = false;
    bool m_deviceReleased = false;
};
