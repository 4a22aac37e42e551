#pragma once

#include "disc/DiscQuery.h"

#include <QString>

class DiscView;
class MMControl;

// The File menu's disc commands: Load CD, Play, Reset and Unload. Each runs its script of
// console lines and state changes to the end inside its menu event, showing them through the
// main window's view and giving the CD audio device its commands through MMControl1. Load CD
// and Play ask the disc off the user-interface thread and wait for it with the window
// painting (DiscQuery), all the questions of one command within one limit; no other disc
// command begins meanwhile: one called then returns at once, and the window runs it again once
// this one has ended.
class DiscController {
public:
    DiscController(DiscView& view, MMControl& MMControl1);

    void loadCd();
    void play();
    void reset();
    void unload();

    // The full path of the image found by the last Load CD: CDPath followed by its name.
    const QString& LoadedImage() const { return m_LoadedImage; }
    // Whether a disc command is under way: waiting for the disc, or for its message box.
    bool isRunning() const { return m_running; }

private:
    bool loadSteps();
    DiscQuery::Questions questions();
    void activityLine(const QString& text);
    void activityAppend(const QString& text);
    void statusLine(const QString& text);
    void device(const char* command);
    void openDevice(const QString& cdPath);

    DiscView& m_view;
    MMControl& m_MMControl1;
    QString m_LoadedImage;
    bool m_running = false;
};
