#pragma once

#include "cdaudio/sources/DiscPlace.h"
#include "disc/DiscQuery.h"
#include "disc/DiscState.h"

#include <QString>

class DiscView;
class MMControl;

// The game disc as the program knows it, and the File menu's commands that act on it: Load CD,
// Play, Reset and Unload. It is the one owner of CDPath (where the disc is searched), of the
// image the last Load CD found, of the place the device was last opened on, and of the disc
// state; the main window shows them through its view. Each command runs its script of console
// lines and state changes to the end inside its menu event, and gives the CD audio device its
// commands through MMControl1. Load CD and Play ask the disc off the user-interface thread and
// wait for it with the window painting (DiscQuery), all the questions of one command within one
// limit; no other disc command begins meanwhile: one called then returns at once.
class DiscController {
public:
    DiscController(DiscView& view, MMControl& MMControl1);

    void loadCd();
    void play();
    void reset();
    void unload();

    // The drive or folder the disc commands search, exactly as given; a new one takes effect at
    // the next Load CD or Play.
    const QString& CDPath() const { return m_CDPath; }
    void setCDPath(const QString& path) { m_CDPath = path; }
    // The full path of the image found by the last Load CD: CDPath followed by its name.
    const QString& LoadedImage() const { return m_LoadedImage; }
    DiscState state() const { return m_state; }
    // Whether a disc command is under way: waiting for the disc, or for its message box.
    bool isRunning() const { return m_running; }

private:
    bool loadSteps();
    DiscQuery::Questions questions();
    void setState(DiscState state);
    void activityLine(const QString& text);
    void activityAppend(const QString& text);
    void statusLine(const QString& text);

    DiscView& m_view;
    MMControl& m_MMControl1;
    QString m_CDPath;
    QString m_LoadedImage;
    // Where Play last opened the device: Reset opens it there again.
    DiscPlace m_opened;
    DiscState m_state = DiscState::NoDisc;
    bool m_running = false;
};
