#pragma once

#include "disc/DiscView.h"
#include "disc/MMControl.h"
#include "ui/CommandGate.h"
#include "ui/MainWindowFace.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class DiscController;

// The main window: two console panes, the disc strip, the status bar and the four menus.
// Every command of the program is given through its menu bar, and passes its gate.
class Form1 : public QMainWindow, public CommandGate, private MainWindowFace, private DiscView {
    Q_OBJECT
public:
    // Without a device of its own, the window's device plays what CDPath holds.
    explicit Form1(std::unique_ptr<CdAudioDevice> device = nullptr, QWidget* parent = nullptr);
    ~Form1() override;

    // Loads the window's fonts and pictures into Qt's caches before the window is created.
    static void prepare();

    // The window's load: settings, device set-up and the start-up report. On failure it says
    // why, and the window must not be shown.
    bool load(QString* failure);

    void ConsoleWrite(const QString& text, ConsoleMode mode) override;
    // Lists the image's first 100 bytes, read by the disc commands.
    void DumpImageHeader(const QByteArray& header) override;

    QString CDPath() const override { return m_CDPath; }
    void setCDPath(const QString& path) { m_CDPath = path; }
    int InitFailures() const { return m_InitFailures; }
    QString LoadedImage() const;

    Admission admission() const override;
    void choose(QAction* item) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectCommands();
    void connectCommand(QAction* item, std::function<void()> command);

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
    void chooseAgainWhatCameMeanwhile();
    void openHelpDocument(const QString& name);
    void exitCommand();
    void stopAndCloseDevice();
    void endProgram();

    MMControl* MMControl1 = nullptr;

    std::unique_ptr<DiscController> m_disc;
    // The CD options dialog or the About window while it holds the main window.
    QPointer<QWidget> m_lockedBy;
    // What was chosen, or asked to close the window, while a disc command was under way.
    QList<QPointer<QAction>> m_chosenMeanwhile;
    bool m_closeMeanwhile = false;
    QString m_CDPath;
    QString m_VideoMode;
    QString m_VideoValue1;
    QString m_VideoValue2;
    QString m_SoundValue;
    QString m_SoundLine;
    int m_InitFailures = 0;
    // The device is stopped and closed on the way out only once the load has set it up.
    bool m_loaded = false;
    bool m_ending = false;
    bool m_deviceReleased = false;
};
