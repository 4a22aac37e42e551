#pragma once

#include <functional>

class QThread;

// The one thread that talks to the system's audio output, started on first use and ended with
// the application. Qt's connection to the sound server belongs to the thread that first uses
// it and needs that thread's event loop to notice a lost server and to connect again, so the
// thread outlives every device. To be started from the user-interface thread; returns once the
// thread runs.
QThread* audioThread();

// Hands work to the audio thread, which runs it after all work handed over before. Returns at
// once and may be called from any thread. Work handed over before audioThread() has started
// the thread waits for it; work left when the thread ends is dropped in that thread, unrun, and
// work handed over after that is never run.
void runInAudioThread(std::function<void()> work);
