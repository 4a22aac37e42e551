#include "support/SlowCue.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How often the pipe is tried for a reader: opening it for writing succeeds only once one is there.
constexpr auto kLookEvery = std::chrono::milliseconds(5);
} // namespace

SlowCue::SlowCue(const QString& path, const QByteArray& sheet, std::chrono::milliseconds answersAfter)
    : m_path(path), m_sheet(sheet), m_answersAfter(answersAfter) {
    QFile::remove(path);
    m_ok = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (m_ok)
        m_server = std::thread(&SlowCue::serve, this);
}

SlowCue::~SlowCue() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_server.joinable())
        m_server.join();
}

bool SlowCue::waitForReader(int ms) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_reading; });
}

void SlowCue::release() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

bool SlowCue::openForTheReader(int& fd) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_ending)
            return false;
        // A reader blocks in its open until a writer comes: opening this end tells it is there,
        // and then its first read waits for the sheet.
        fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            return true;
        m_changed.wait_for(lock, kLookEvery);
    }
}

void SlowCue::serve() {
    int fd = -1;
    if (!openForTheReader(fd))
        return;
    {
        std::unique_lock lock(m_mutex);
        m_reading = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, m_answersAfter, [this] { return m_released || m_ending; });
    }
    // Once awake the disc answers at once: later opens find the sheet in a plain file, put in
    // the pipe's place before the waiting reader gets its copy through the pipe.
    const QString plain = m_path + QStringLiteral(".plain");
    QFile file(plain);
    if (file.open(QIODevice::WriteOnly) && file.write(m_sheet) == m_sheet.size()) {
        file.close();
        ::rename(QFile::encodeName(plain).constData(), QFile::encodeName(m_path).constData());
    }
    // The pipe holds far more than a sheet, so this does not block.
    [[maybe_unused]] const ssize_t written = ::write(fd, m_sheet.constData(), size_t(m_sheet.size()));
    ::close(fd);
}
