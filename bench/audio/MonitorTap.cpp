/*
 * Runs parec on a sink's monitor and finds sounds in what it records. A reader thread appends the
 * raw bytes to one buffer and notes, for each read, the arrival time and the buffer's size after
 * it; a query scans the buffer by byte offset and turns the offsets it finds back into times
 * through those notes. The mutex guards buffer and notes together, since queries may come while
 * recording goes on.
 */
#include "MonitorTap.h"

#include "Spawn.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr int kBytesPerFrame = 4;
// 17640 bytes, or 4410 frames; a shorter gap counts as part of the sound.
constexpr qsizetype kSilenceToEnd = MonitorTap::kBytesPerSecond / 10;

bool silent(const char* frame) {
    return frame[0] == 0 && frame[1] == 0 && frame[2] == 0 && frame[3] == 0;
}
} // namespace

MonitorTap::MonitorTap(const QString& sink) : m_sink(sink) {}

// The order matters: parec's end closes the pipe's last write end, so the reader gets its end of
// file and the join can finish. The descriptor is closed only once no thread reads from it.
MonitorTap::~MonitorTap() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_fd >= 0)
        close(m_fd);
}

bool MonitorTap::start(QString& error) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = QStringLiteral("no pipe for parec");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    QByteArray device = "--device=" + m_sink.toLocal8Bit() + ".monitor";
    // A short latency: the recording's pieces then arrive soon after the sink played them.
    char* argv[] = {const_cast<char*>("parec"),
                    device.data(),
                    const_cast<char*>("--raw"),
                    const_cast<char*>("--format=s16le"),
                    const_cast<char*>("--rate=44100"),
                    const_cast<char*>("--channels=2"),
                    const_cast<char*>("--latency-msec=10"),
                    nullptr};
    const int failed = posix_spawnp(&m_pid, "parec", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the reader would never see the end of the pipe and the
    // destructor's join would hang.
    close(pipeFds[1]);
    m_fd = pipeFds[0];
    if (failed) {
        // The pid is unspecified after a failed spawn; 0 keeps the destructor from signalling it.
        m_pid = 0;
        error = QStringLiteral("parec did not start");
        return false;
    }
    m_reader = std::thread(&MonitorTap::read, this);
    for (int waited = 0; waited < 5000; waited += 20) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_pcm.isEmpty())
                return true;
        }
        QThread::msleep(20);
    }
    error = QStringLiteral("parec recorded nothing");
    return false;
}

void MonitorTap::read() {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
        // Taken before the lock, so that waiting for a running query does not make the piece look
        // late.
        const qint64 now = steadyNs();
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        std::lock_guard lock(m_mutex);
        m_pcm.append(buffer.data(), got);
        m_pieces.push_back({now, m_pcm.size()});
    }
}

// Here and in the two methods below, the caller holds m_mutex; from must lie on a frame boundary.
qsizetype MonitorTap::firstSoundFrom(qsizetype from) const {
    for (qsizetype at = from; at + kBytesPerFrame <= m_pcm.size(); at += kBytesPerFrame)
        if (!silent(m_pcm.constData() + at))
            return at;
    return -1;
}

// Returns where the quiet run began, not where it grew long enough: quiet from byte 176400 on is
// confirmed at frame 194036 and gives 176400. Any sounding frame restarts the run.
qsizetype MonitorTap::firstSilenceFrom(qsizetype from) const {
    qsizetype quietSince = -1;
    for (qsizetype at = from; at + kBytesPerFrame <= m_pcm.size(); at += kBytesPerFrame) {
        if (!silent(m_pcm.constData() + at))
            quietSince = -1;
        else if (quietSince < 0)
            quietSince = at;
        if (quietSince >= 0 && at + kBytesPerFrame - quietSince >= kSilenceToEnd)
            return quietSince;
    }
    return -1;
}

// The sink takes a stream's audio when it renders it, ahead of playing it, and its monitor gets
// each rendered block at once: the piece that holds a byte arrived when the sink took it, late
// only by parec's own few milliseconds.
qint64 MonitorTap::timeOf(qsizetype offset) const {
    // The ends only grow, so a binary search works: with ends 4096 and 8192, offset 4095 falls in
    // the first piece and 4096 in the second.
    const auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                                        [](qsizetype at, const Piece& p) { return at < p.end; });
    return piece == m_pieces.end() ? -1 : piece->arrivedNs;
}

MonitorTap::Sound MonitorTap::firstSoundAfter(qint64 afterNs) const {
    std::lock_guard lock(m_mutex);
    // Everything in the pieces that arrived after afterNs; the sounds before it have ended.
    const auto first = std::find_if(m_pieces.begin(), m_pieces.end(),
                                    [afterNs](const Piece& p) { return p.arrivedNs >= afterNs; });
    if (first == m_pieces.end())
        return {};
    qsizetype from = first == m_pieces.begin() ? 0 : std::prev(first)->end;
    // A read can end inside a frame: 4098 goes back to 4096, or samples would be compared out of
    // step.
    from -= from % kBytesPerFrame;
    Sound sound;
    const qsizetype start = firstSoundFrom(from);
    if (start < 0)
        return sound;
    sound.startNs = timeOf(start);
    const qsizetype end = firstSilenceFrom(start);
    if (end >= 0) {
        sound.seconds = double(end - start) / kBytesPerSecond;
        // end is already the first silent frame, which may have come in a later piece, hence one
        // frame back.
        sound.endNs = timeOf(end - kBytesPerFrame);
    }
    return sound;
}
