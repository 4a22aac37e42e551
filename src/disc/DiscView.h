#pragma once

#include "core/Console.h"
#include "disc/DiscState.h"

#include <QByteArray>
#include <QString>

// What the disc commands need of a window: its console panes, status panels 1 and 2, the volume
// line, the disc picture, the header listing, and a message box with an OK button.
class DiscView : public Console {
public:
    // Status bar panel 1: what the program is doing.
    virtual void setActivity(const QString& text) = 0;
    // The one place that shows a disc state: the five disc items and panels 1 and 2.
    virtual void showDiscState(DiscState state) = 0;
    virtual void setVolumeLine(const QString& text) = 0;
    virtual void showDiscPicture(bool discIn) = 0;
    // Lists the image's first 100 bytes, which the disc commands have read, in the activity pane.
    virtual void DumpImageHeader(const QByteArray& header) = 0;
    // Shows, or stops showing, that a disc command is waiting for the disc: the user notices
    // the wait, and keys and clicks wait until it has ended.
    virtual void showWaiting(bool waiting) = 0;
    // A modal message box with the program's title and an OK button; returns once it is closed.
    virtual void inform(const QString& text) = 0;
};
