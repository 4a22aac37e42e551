#pragma once

#include <QList>
#include <QString>

// What this process has used so far, read from the kernel.
namespace ProcessStats {

// User and system CPU time of all the process's threads, in seconds.
double cpuSeconds();
// A size line of /proc/self/status ("VmHWM", "VmRSS") in kilobytes, or -1.
qint64 statusKb(const char* field);
// The same of another process's status file.
qint64 statusKb(const QString& statusFile, const char* field);

struct ThreadCpu {
    QString name;
    double seconds = 0;
};
// The CPU time of each live thread, by the thread's name.
QList<ThreadCpu> threadCpu();

} // namespace ProcessStats
