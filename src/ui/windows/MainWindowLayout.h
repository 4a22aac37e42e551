#pragma once

#include "core/ConsoleMode.h"

#include <QList>
#include <QString>

class ConsolePane;
class QLabel;
class QMainWindow;
class QWidget;

// The face of Palvo's main window below its menu bar, as start-up leaves it: the title and
// icon, the two console panes, the disc strip and the status bar, each control under its own
// name. The main window is laid out by it; so is the skeleton window that Palvo's start-up is
// measured against, which shows the same face with nothing behind it. It keeps the controls
// that change after start-up; the others are the window's alone.
class MainWindowLayout {
public:
    // Gives window its face, every control in place.
    explicit MainWindowLayout(QMainWindow& window);

    // Writes text into the pane that mode names, then puts the caret at the end of both panes.
    void writePane(const QString& text, ConsoleMode mode);
    // Status-bar panels 1 to 3; a screen reader hears each panel's role before its text.
    void setPanelText(int panel, const QString& text);
    void setVolumeLine(const QString& text);
    // Image1 shows the disc-in picture or the no-disc one.
    void showDiscPicture(bool discIn);
    // The activity pane, which the header listing writes into after putting its text aside.
    ConsolePane& activityPane() { return *Text1; }

private:
    QWidget* createClient(QMainWindow& window);
    void createPanes(QWidget* client);
    void createDiscStrip(QWidget* client);
    void createStatusBar(QMainWindow& window);

    ConsolePane* Text1 = nullptr;
    ConsolePane* Text2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label1 = nullptr;
    QList<QLabel*> m_panels;
};
