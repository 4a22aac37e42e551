#include "support/DeviceCommands.h"

#include "disc/MMControl.h"

#include <QElapsedTimer>
#include <QTest>

void sendAtOnce(MMControl& control, const QStringList& commands) {
    for (const QString& command : commands) {
        QElapsedTimer took;
        took.start();
        control.setCommand(command);
        QVERIFY2(took.elapsed() < kAtOnceMs,
                 qPrintable(QStringLiteral("%1 took %2 ms").arg(command).arg(took.elapsed())));
    }
}
