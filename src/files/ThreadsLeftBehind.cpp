#include "files/ThreadsLeftBehind.h"

#include <condition_variable>
#include <mutex>

namespace ThreadsLeftBehind {

namespace {
// Never destroyed: a thread that a disc holds may count itself out during the program's last
// steps.
struct Count {
    static Count& of() {
        static auto* const count = new Count;
        return *count;
    }

    std::mutex mutex;
    std::condition_variable none;
    int running = 0;
};
} // namespace

Counted::Counted() {
    Count& count = Count::of();
    const std::lock_guard lock(count.mutex);
    ++count.running;
}

Counted::~Counted() {
    Count& count = Count::of();
    {
        const std::lock_guard lock(count.mutex);
        --count.running;
    }
    count.none.notify_all();
}

bool endAll(std::chrono::milliseconds most) {
    Count& count = Count::of();
    std::unique_lock lock(count.mutex);
    return count.none.wait_for(lock, most, [&count] { return count.running == 0; });
}

} // namespace ThreadsLeftBehind
