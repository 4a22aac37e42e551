#include "disc/AudioThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {
QThread* theThread = nullptr;

void endAudioThread() {
    theThread->quit();
    // A sound server that hangs can hold the thread inside Qt's audio code; the program
    // still ends, leaving the thread to the system.
    if (theThread->wait(QDeadlineTimer(2000)))
        delete theThread;
    theThread = nullptr;
}
} // namespace

// Devices are made on the user-interface thread only, so starting the thread needs no lock.
QThread* audioThread() {
    if (!theThread) {
        theThread = new QThread;
        theThread->setObjectName(QStringLiteral("Palvo audio output"));
        theThread->start();
        qAddPostRoutine(endAudioThread);
    }
    return theThread;
}
