#pragma once

#include "disc/DiscView.h"

#include <QList>
#include <QStringList>

// Stands in for the main window under the disc commands: it keeps what they show, as plain
// values, with the panes' text rules and the listing's outcome but no widget.
class RecordingView : public DiscView {
public:
    QString activityPane;
    QString statusPane;
    QString activity = QStringLiteral("Idle...");
    DiscState state = DiscState::NoDisc;
    QString volumeLine = QStringLiteral("CD Volume:  N/A");
    bool discIn = false;
    QList<QByteArray> listed;
    QStringList boxes;
    // Each time the commands showed, or stopped showing, that they wait for the disc.
    QList<bool> waitingShown;

    void ConsoleWrite(const QString& text, ConsoleMode mode) override {
        const QString lineBreak = QStringLiteral("\r\n");
        switch (mode) {
        case ActivityNewLine:
            activityPane += lineBreak + text;
            break;
        case ActivityAppend:
            activityPane += text;
            break;
        case StatusNewLine:
            statusPane += lineBreak + text;
            break;
        case StatusAppend:
            statusPane += text;
            break;
        }
    }
    void setActivity(const QString& text) override { activity = text; }
    void showDiscState(DiscState shown) override {
        state = shown;
        activity = shown == DiscState::Playing ? QStringLiteral("Playing...") : QStringLiteral("Idle...");
    }
    void setVolumeLine(const QString& text) override { volumeLine = text; }
    void showDiscPicture(bool in) override { discIn = in; }
    void DumpImageHeader(const QByteArray& header) override { listed.append(header); }
    void showWaiting(bool waiting) override { waitingShown.append(waiting); }
    void inform(const QString& text) override { boxes.append(text); }
};
