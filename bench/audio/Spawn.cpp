/*
 * Starts a program with its standard output on a pipe, collects that output while sampling the
 * program's peak memory, then reaps it for its exit status and CPU time. The output is drained
 * before the wait, since a child blocked on a full pipe would never exit. The steady clock that
 * stamps the start is also here for other callers.
 */
#include "Spawn.h"

#include "ProcessStats.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
constexpr int kPeakPollMs = 50;
} // namespace

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Spawned spawnAndWait(const QString& program, const QStringList& arguments) {
    Spawned result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    // These pointers lead into words, which must stay alive and unchanged until the spawn.
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    result.startedNs = steadyNs();
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The loop below ends when read returns 0, which needs every write end closed, this one
    // included.
    close(pipeFds[1]);
    if (failed) {
        close(pipeFds[0]);
        return result;
    }
    // The kernel's own peak counts for a spawned child also keep what this process had when it
    // started the child: the child's peak is read from the child itself while it runs.
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    pollfd output{pipeFds[0], POLLIN, 0};
    char buffer[4096];
    for (;;) {
        // Sampled at least every 50 ms while the child is quiet, and again after each read. An
        // exited child has no such line and gives -1, which max drops, so the last peak stays. The
        // child is not reaped until after the loop, so its pid can't pass to another process
        // meanwhile.
        result.peakKb = std::max(result.peakKb, ProcessStats::statusKb(status, "VmHWM"));
        if (poll(&output, 1, kPeakPollMs) == 0)
            continue;
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            result.output.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);

    int exit = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage would sum up all those waited for.
    while (wait4(pid, &exit, 0, &usage) < 0 && errno == EINTR) {
    }
    result.ran = true;
    // A program ended by a signal, or with a code other than 0, has ran set but not succeeded.
    result.succeeded = WIFEXITED(exit) && WEXITSTATUS(exit) == 0;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}
