#pragma once

class QThread;

// The one thread that talks to the system's audio output, started on first use and ended with
// the application. Qt's connection to the sound server belongs to the thread that first uses
// it and needs that thread's event loop to notice a lost server and to connect again, so the
// thread outlives every device.
QThread* audioThread();
