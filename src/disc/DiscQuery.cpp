#include "disc/DiscQuery.h"

#include "files/ThreadName.h"
#include "files/ThreadsLeftBehind.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace DiscQuery {

namespace {
Q_LOGGING_CATEGORY(lcDiscQuery, "palvo.disc", QtWarningMsg)

// Too short for anyone to see the window wait.
constexpr std::chrono::milliseconds kQuickAnswer{10};

// What the waiting command and the thread share; whichever lets go last frees it.
struct Errand {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    // The loop the command waits in, while it does; the thread wakes it through its event
    // queue and never touches anything else of the command's.
    QEventLoop* waiting = nullptr;
};

// The thread's whole work: what it captured is let go before it counts itself out, so that
// after that it touches nothing of Palvo's.
void answer(std::shared_ptr<Errand> errand, std::function<void()> work) {
    nameThisThread("Palvo question");
    work();
    work = nullptr;
    const std::lock_guard lock(errand->mutex);
    errand->done = true;
    errand->answered.notify_all();
    // By the slot's name, so that Qt itself makes and frees the posted call: the hand-over
    // between the threads is then Qt's alone.
    if (errand->waiting)
        QMetaObject::invokeMethod(errand->waiting, "quit", Qt::QueuedConnection);
}
} // namespace

Questions::Questions(std::function<void(bool)> show) : m_showWaiting(std::move(show)) {
    m_limit.setSingleShot(true);
    m_limit.setTimerType(Qt::PreciseTimer);
    m_limit.start(kLongestWait);
    m_noticeable.setSingleShot(true);
    m_noticeable.setTimerType(Qt::PreciseTimer);
    m_noticeable.setInterval(kNoticeableWait);
    QObject::connect(&m_noticeable, &QTimer::timeout, &m_noticeable, [this] { showWaiting(true); });
}

bool Questions::runOffThread(const QString& what, std::function<void()> work) {
    // Once the command's time has run out, the disc counts as not answering.
    if (m_limit.remainingTime() <= 0)
        return false;
    auto errand = std::make_shared<Errand>();
    // Owns the work and its copy of the errand, counts itself among the threads a disc may hold,
    // and ends by itself, however late. A thread that cannot be made is a question unanswered.
    try {
        std::thread([errand, work = std::move(work),
                     counted = std::make_unique<ThreadsLeftBehind::Counted>()]() mutable {
            answer(std::exchange(errand, nullptr), std::exchange(work, nullptr));
            counted.reset();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }

    QEventLoop loop;
    m_noticeable.start();
    QObject::connect(&m_limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A disc that answers at once, as a local one does, is waited for without turning the event
    // loop: the window then paints once, when the command has ended.
    bool done = false;
    {
        std::unique_lock lock(errand->mutex);
        done = errand->answered.wait_for(lock, kQuickAnswer, [&errand] { return errand->done; });
        if (!done)
            errand->waiting = &loop;
    }
    if (!done) {
        // Every event is taken, so that a close request or a key is not left with the platform
        // to come inside the next loop, a message box's, where it would be lost: the window
        // holds the user's input itself until the command has ended.
        loop.exec();
    }
    m_noticeable.stop();
    showWaiting(false);
    // A wake-up posted after this stays in the queue of a loop about to go, which takes it along.
    const std::lock_guard lock(errand->mutex);
    errand->waiting = nullptr;
    if (!errand->done)
        qCWarning(lcDiscQuery,
                  "No answer within a disc command's %lld s to the question of %s; the question "
                  "is left to end by itself",
                  static_cast<long long>(kLongestWait.count()), qUtf8Printable(what));
    return errand->done;
}

void Questions::showWaiting(bool shown) {
    if (std::exchange(m_waitingShown, shown) != shown)
        m_showWaiting(shown);
}

} // namespace DiscQuery
