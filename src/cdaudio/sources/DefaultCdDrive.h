#pragma once

#include <QString>

// The device of the system's default CD drive, as libcdio opens it; empty text when the system
// has none. Looked up anew each time, as drives come and go. May take a moment: not for the
// user-interface thread. Each platform answers this in a file of its own.
QString defaultCdDrive();
