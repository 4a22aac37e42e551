#pragma once

#include <QFile>
#include <QHash>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

// Counts how often files and folders are opened, by anyone in the process, as the kernel tells
// it through inotify: a folder is opened to be listed, a file to be read. Events come as the
// opening happens, so the count is complete once the opening thread has gone on.
class FileOpens {
public:
    FileOpens() : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileOpens() {
        if (m_inotify >= 0)
            ::close(m_inotify);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // Counts the openings of path itself, not of what a folder holds.
    bool watch(const QString& path) {
        // Closings and reads are watched too, only so that two openings never come as one:
        // the kernel merges an event into an identical one right before it.
        const int watched = inotify_add_watch(m_inotify, QFile::encodeName(path).constData(),
                                              IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE);
        if (watched < 0)
            return false;
        m_paths.insert(watched, path);
        return true;
    }

    // The openings of path since it was watched, or since the last clear().
    int of(const QString& path) {
        readEvents();
        return m_opens.value(path);
    }
    void clear() {
        readEvents();
        m_opens.clear();
    }

private:
    void readEvents() {
        alignas(inotify_event) std::array<char, 16384> events;
        for (ssize_t size; (size = ::read(m_inotify, events.data(), events.size())) > 0;) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
                if ((event->mask & IN_OPEN) && event->len == 0)
                    ++m_opens[m_paths.value(event->wd)];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_inotify;
    QHash<int, QString> m_paths;
    QHash<QString, int> m_opens;
};
