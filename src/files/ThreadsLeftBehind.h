#pragma once

#include <chrono>

// The threads that a disc may hold after their owners have gone: a drive spinning up or
// retrying a read, a mount whose server has gone. Palvo never waits for such a thread where a
// user would see it; it lets the thread end by itself, and the program's end waits for it only
// so long. Each such thread counts itself here for the whole of its run.
namespace ThreadsLeftBehind {

// Made first in a thread that may outlive its owner, and gone as its last step, once the thread
// has let go of everything of Palvo's that it held.
class Counted {
public:
    Counted();
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

// For the program's end, before the application and the program's statics go: waits up to most
// for every counted thread to end. False when a disc still holds one: the program must then end
// without destroying what that thread could touch once it is let go.
[[nodiscard]] bool endAll(std::chrono::milliseconds most);

} // namespace ThreadsLeftBehind
