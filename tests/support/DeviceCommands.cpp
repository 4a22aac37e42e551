/*
 * Turns command names into calls on the control and times each call, so that a command that blocks
 * shows as a failure.
 */
#include "support/DeviceCommands.h"

#include "disc/MMControl.h"

#include <QElapsedTimer>
#include <QTest>

void sendCommand(MMControl& control, const QString& command, const DiscPlace& place) {
    if (command == QLatin1String("Open"))
        control.open(place);
    else if (command == QLatin1String("Play"))
        control.play();
    else if (command == QLatin1String("Stop"))
        control.stop();
    else if (command == QLatin1String("Close"))
        control.close();
    else
        QFAIL(qPrintable(QStringLiteral("no device command ") + command));
}

void sendAtOnce(MMControl& control, const QStringList& commands) {
    for (const QString& command : commands) {
        QElapsedTimer took;
        took.start();
        sendCommand(control, command);
        // A call of 999 ms passes and one of 1000 ms fails. The failure returns from here, so the
        // remaining commands are not sent.
        QVERIFY2(took.elapsed() < kAtOnceMs,
                 qPrintable(QStringLiteral("%1 took %2 ms").arg(command).arg(took.elapsed())));
    }
}
