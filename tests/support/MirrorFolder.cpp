/*
 * Runs mirror_fs as a child process and talks to it in lines over two pipes: it says "ready" and
 * "held", and is told "go". Closing its input asks it to end. Signals stop, continue or kill it,
 * and m_pid is positive only while there is a child still to be reaped.
 */
#include "support/MirrorFolder.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// How long the mirror may take to mount, or to end once told.
constexpr int kStartMs = 10000;
constexpr int kEndMs = 5000;
} // namespace

// Each failure leaves its reason in m_error. The early ones leave the process id and both
// descriptors at -1, which the other methods take as nothing to do.
MirrorFolder::MirrorFolder(const QString& folder, const QString& heldName, const QString& label) {
    const QByteArray program = QFile::encodeName(TestSupport::mirrorFsProgram());
    if (program.isEmpty() || ::access(program.constData(), X_OK) != 0) {
        m_error = QStringLiteral("mirror_fs was not built (libfuse3-dev is missing)");
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0 || ::geteuid() != 0) {
        m_error = QStringLiteral("mounting a FUSE file system needs /dev/fuse and the superuser");
        return;
    }
    int in[2];
    int out[2];
    // Close-on-exec keeps the child from inheriting the write end of its own input, which would
    // hide the end of input from it. The copies made on 0 and 1 stay open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipes");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const QByteArray source = QFile::encodeName(folder);
    const QByteArray target = QFile::encodeName(m_mountPoint.path());
    const QByteArray held = QFile::encodeName(heldName);
    const QByteArray named = label.toUtf8();
    // Without a label the list ends one argument sooner, instead of passing an empty one.
    char* arguments[] = {const_cast<char*>(program.constData()),
                         const_cast<char*>(source.constData()),
                         const_cast<char*>(target.constData()),
                         const_cast<char*>(held.constData()),
                         named.isEmpty() ? nullptr : const_cast<char*>(named.constData()),
                         nullptr};
    const int spawned = posix_spawn(&m_pid, program.constData(), &actions, nullptr, arguments, environ);
    // Our copies of the child's ends are closed as well, so that a read finds the end of the pipe
    // once the mirror is gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_toMirror = in[1];
    m_fromMirror = out[0];
    if (spawned != 0) {
        m_pid = -1;
        m_error = QStringLiteral("mirror_fs did not start");
        return;
    }
    if (!readLine("ready", kStartMs))
        m_error = QStringLiteral("mirror_fs did not mount %1").arg(m_mountPoint.path());
}

MirrorFolder::~MirrorFolder() {
    // The mirror must be gone from the mount point before m_mountPoint is destroyed, after this
    // body: removing the temporary folder would otherwise reach into the mirrored one.
    end();
    // What a mirror that was cut off leaves mounted.
    ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    if (m_fromMirror >= 0)
        ::close(m_fromMirror);
}

bool MirrorFolder::readLine(const QByteArray& expected, int ms) {
    // Kept between calls: if time runs out after "he", the next call still completes "held". Whole
    // lines other than the expected one are dropped.
    QByteArray& line = m_partialLine;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        pollfd ready{m_fromMirror, POLLIN, 0};
        if (::poll(&ready, 1, int(ms - waited.elapsed())) <= 0)
            return false;
        char c = 0;
        // One byte at a time, so that what follows the newline stays in the pipe, where the next
        // poll() sees it.
        if (::read(m_fromMirror, &c, 1) != 1)
            return false;
        if (c != '\n') {
            line.append(c);
            continue;
        }
        const bool found = line == expected;
        line.clear();
        if (found)
            return true;
    }
    return false;
}

bool MirrorFolder::waitForHeld(int ms) {
    return m_error.isEmpty() && readLine("held", ms);
}

void MirrorFolder::go() {
    if (m_toMirror >= 0) [[maybe_unused]]
        const ssize_t written = ::write(m_toMirror, "go\n", 3);
}

void MirrorFolder::stopAnswering() {
    if (m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0)
        m_stopped = true;
}

void MirrorFolder::answerAgain() {
    if (m_stopped && ::kill(m_pid, SIGCONT) == 0)
        m_stopped = false;
}

void MirrorFolder::cutOff() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // The process has been reaped and its id may be used again, so no later signal may go to it.
    m_pid = -1;
}

void MirrorFolder::end() {
    if (m_toMirror >= 0) {
        ::close(m_toMirror);
        m_toMirror = -1;
    }
    if (m_pid <= 0)
        return;
    // A stopped process can't act on the end of its input, but SIGKILL ends it even so.
    if (m_stopped) {
        cutOff();
        return;
    }
    // Told by the end of its input, the mirror unmounts itself and ends.
    QElapsedTimer waited;
    waited.start();
    // Zero means still running; any other answer ends the wait, and a child that has ended is
    // reaped by this same call.
    while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
        if (waited.elapsed() > kEndMs) {
            cutOff();
            return;
        }
        QThread::msleep(5);
    }
    m_pid = -1;
}
