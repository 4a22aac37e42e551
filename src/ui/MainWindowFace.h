#pragma once

#include "core/ConsoleMode.h"

#include <QList>
#include <QString>

class ConsolePane;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QWidget;

// The face of Palvo's main window as start-up leaves it, each control under its own name: the
// title and icon, the two console panes, the disc strip, the four menus with the disc items set
// for no disc, and the status bar. The main window is made of it; so is the skeleton window
// that Palvo's start-up is measured against, which shows the same face with nothing behind it.
class MainWindowFace {
protected:
    // Gives window its face, every control in place.
    void createFace(QMainWindow& window);

    // Writes text into the pane that mode names, then puts the caret at the end of both panes.
    void writePane(const QString& text, ConsoleMode mode);
    // Status-bar panels 1 to 3; a screen reader hears each panel's role before its text.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // Image1 shows the disc-in picture or the no-disc one.
    void setDiscPicture(bool discIn);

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

private:
    QWidget* createClient(QMainWindow& window);
    void createPanes(QWidget* client);
    void createDiscStrip(QWidget* client);
    void createMenus(QMainWindow& window);
    void createFileMenu(QMainWindow& window);
    void createOptionsMenu(QMainWindow& window);
    void createDebugMenu(QMainWindow& window);
    void createHelpMenu(QMainWindow& window);
    void createStatusBar(QMainWindow& window);
};
