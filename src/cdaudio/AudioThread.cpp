#include "cdaudio/AudioThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace {
QThread* theThread = nullptr;

// The work waits here, under a lock of the program's own, rather than inside Qt's posted events:
// the thread that hands it over and the audio thread then agree on every byte of it through a
// lock that ThreadSanitizer sees. Qt's event only wakes the audio thread. Never freed, since a
// reader thread left behind may still hand work over while the program ends.
struct HandedOver {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    // Lives in the audio thread while it runs; null before and after.
    QObject* receiver = nullptr;
    bool stopped = false;
};
HandedOver* const theHandedOver = new HandedOver;

void runHandedOverWork() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(theHandedOver->mutex);
            if (theHandedOver->work.empty())
                return;
            work = std::move(theHandedOver->work.front());
            theHandedOver->work.pop_front();
        }
        work();
    }
}

void wakeUpLocked() {
    QMetaObject::invokeMethod(
        theHandedOver->receiver, [] { runHandedOverWork(); }, Qt::QueuedConnection);
}

// In the audio thread, before its event loop starts.
void startReceiving() {
    std::lock_guard lock(theHandedOver->mutex);
    theHandedOver->receiver = new QObject;
    if (!theHandedOver->work.empty())
        wakeUpLocked();
}

// In the audio thread, after its event loop has ended: what the work holds, such as an audio
// output, is released in the thread it belongs to. Dropping work can hand over more.
void stopReceiving() {
    std::unique_ptr<QObject> receiver;
    for (;;) {
        std::deque<std::function<void()>> left;
        {
            std::lock_guard lock(theHandedOver->mutex);
            if (theHandedOver->receiver)
                receiver.reset(std::exchange(theHandedOver->receiver, nullptr));
            if (theHandedOver->work.empty()) {
                theHandedOver->stopped = true;
                return;
            }
            left.swap(theHandedOver->work);
        }
    }
}

// Asked under the lock once the thread has ended, this also orders all the thread did before
// what comes after, such as deleting the thread.
bool stoppedReceiving() {
    std::lock_guard lock(theHandedOver->mutex);
    return theHandedOver->stopped;
}

void endAudioThread() {
    theThread->quit();
    // A sound server that hangs can hold the thread inside Qt's audio code; the program
    // still ends, leaving the thread to the system.
    if (theThread->wait(QDeadlineTimer(2000)) && stoppedReceiving())
        delete theThread;
    theThread = nullptr;
}
} // namespace

// Devices are made on the user-interface thread only, so starting the thread needs no lock.
QThread* audioThread() {
    if (!theThread) {
        theThread = new QThread;
        theThread->setObjectName(QStringLiteral("Palvo audio output"));
        // Shared with the handler, which may still be inside the promise when the wait ends.
        const auto receiving = std::make_shared<std::promise<void>>();
        const QMetaObject::Connection started = QObject::connect(
            theThread, &QThread::started, theThread,
            [receiving] {
                startReceiving();
                receiving->set_value();
            },
            Qt::DirectConnection);
        QObject::connect(theThread, &QThread::finished, theThread, &stopReceiving, Qt::DirectConnection);
        theThread->start();
        // The thread makes its event loop before it starts: until then nothing can be posted to it.
        receiving->get_future().wait();
        QObject::disconnect(started);
        qAddPostRoutine(endAudioThread);
    }
    return theThread;
}

void runInAudioThread(std::function<void()> work) {
    std::lock_guard lock(theHandedOver->mutex);
    theHandedOver->work.push_back(std::move(work));
    if (theHandedOver->receiver)
        wakeUpLocked();
}
