#include "disc/DiscQuery.h"

#include <QEventLoop>
#include <QTimer>

#include <mutex>
#include <thread>

namespace DiscQuery {

namespace {
// What the waiting command and the thread share; whichever lets go last frees it.
struct Errand {
    std::mutex mutex;
    bool done = false;
    // The loop the command waits in, while it does; the thread wakes it through its event
    // queue and never touches anything else of the command's.
    QEventLoop* waiting = nullptr;
};
} // namespace

bool runOffThread(std::function<void()> work) {
    auto errand = std::make_shared<Errand>();
    QEventLoop loop;
    errand->waiting = &loop;
    // Owns the work and its copy of the errand, and ends by itself, however late.
    std::thread([errand, work = std::move(work)] {
        work();
        const std::lock_guard lock(errand->mutex);
        errand->done = true;
        // By the slot's name, so that Qt itself makes and frees the posted call: the hand-over
        // between the threads is then Qt's alone.
        if (errand->waiting)
            QMetaObject::invokeMethod(errand->waiting, "quit", Qt::QueuedConnection);
    }).detach();

    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kLongestWait);
    bool done = false;
    {
        const std::lock_guard lock(errand->mutex);
        done = errand->done;
    }
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A wake-up posted after this stays in the queue of a loop about to go, which takes it along.
    const std::lock_guard lock(errand->mutex);
    errand->waiting = nullptr;
    return errand->done;
}

} // namespace DiscQuery
