#pragma once

#include "disc/DiscView.h"
#include "disc/MMControl.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class ConsolePane;
class DiscController;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;

// The main window: two console panes, the disc strip, the status bar and the four menus.
// Every command of the program is given through its menu bar.
class Form1 : public QMainWindow, private DiscView {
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
    // Lists the image's first 100 bytes; false when the image cannot be read.
    [[nodiscard]] bool DumpImageHeader(const QString& path) override;

    QString CDPath() const override { return m_CDPath; }
    void setCDPath(const QString& path) { m_CDPath = path; }
    const QString& VersionText() const { return m_VersionText; }
    int InitFailures() const { return m_InitFailures; }
    QString LoadedImage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createPanes();
    void createDiscStrip();
    void createMenus();
    void createFileMenu();
    void createOptionsMenu();
    void createDebugMenu();
    void createHelpMenu();
    void createStatusBar();
    void connectCommands();

    void setActivity(const QString& text) override;
    void showDiscState(DiscState state) override;
    void setVolumeLine(const QString& text) override;
    void showDiscPicture(bool discIn) override;
    void inform(const QString& text) override;
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    void showPlaceholderMessage();
    void showControlsMessage();
    void openCdOptions();
    void openAbout();
    void lockWhileOpen(QWidget* dialog);
    bool isLocked() const;
    void openHelpDocument(const QString& name);
    void exitCommand();
    void stopAndCloseDevice();
    void endProgram();

    MMControl* MMControl1 = nullptr;
    ConsolePane* Text1 = nullptr;
    ConsolePane* Text2 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QStatusBar* SBar = nullptr;
    QList<QLabel*> m_panels;

    QMenu* mnuFile = nullptr;
    QAction* mnuFileLoad = nullptr;
    QAction* mnuFileULoad = nullptr;
    QAction* mnuFileSep = nullptr;
    QAction* mnuFileLState = nullptr;
    QAction* mnuFileSState = nullptr;
    QAction* mnuFileSep2 = nullptr;
    QAction* mnuFilePlay = nullptr;
    QAction* mnuFilePause = nullptr;
    QAction* mnuFileReset = nullptr;
    QAction* mnuFileSep3 = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuFileSep4 = nullptr;
    QMenu* mnuOps = nullptr;
    QAction* mnuOpsGame = nullptr;
    QAction* mnuOpsCon = nullptr;
    QAction* mnuOpsVid = nullptr;
    QAction* mnuOpsSnd = nullptr;
    QAction* mnuOpsCD = nullptr;
    QAction* mnuOpsSep = nullptr;
    QMenu* mnuDebug = nullptr;
    QAction* mnuDebugStart = nullptr;
    QAction* mnuDebugBar = nullptr;
    QAction* mnuDebugHalt = nullptr;
    QAction* mnuDebugSep = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpMe = nullptr;
    QAction* mnuHelpRM = nullptr;
    QAction* mnuHelpFAQ = nullptr;
    QAction* mnuHelpCL = nullptr;
    QAction* mnuHelpSep = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QAction* mnuHelpSep2 = nullptr;

    std::unique_ptr<DiscController> m_disc;
    // The CD options dialog or the About window while it holds the main window.
    QPointer<QWidget> m_lockedBy;
    QString m_CDPath;
    QString m_VersionText;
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
