#pragma once

#include <QByteArray>
#include <QStringList>

// A program run to its end from this process, with what the kernel counted for it.
struct Spawned {
    bool ran = false;
    bool succeeded = false;
    // The steady clock (CLOCK_MONOTONIC) just before the program was started, in nanoseconds.
    qint64 startedNs = 0;
    // User and system CPU time of the program, all its threads, in seconds.
    double cpuSeconds = 0;
    // Its resident set's high-water mark, as last seen while it ran.
    qint64 peakKb = 0;
    QByteArray output;
};

// Runs program (looked up in PATH) with arguments, in this process's environment, and waits
// for its end; its standard output is collected, its standard error goes to ours.
Spawned spawnAndWait(const QString& program, const QStringList& arguments);

// The steady clock in nanoseconds, comparable between processes on this machine.
qint64 steadyNs();
