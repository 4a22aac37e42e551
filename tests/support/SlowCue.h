#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A disc image that takes seconds to answer its first open, as a drive does that spins up: the
// .cue is a named pipe, and the first to open it gets the sheet only once the test releases it or
// after `answersAfter`, whichever comes first. From then on the sheet is a plain file.
class SlowCue {
public:
    // Makes the pipe at path, which names the .cue beside the image's .bin.
    SlowCue(const QString& path, const QByteArray& sheet,
            std::chrono::milliseconds answersAfter = std::chrono::seconds(3));
    ~SlowCue();
    SlowCue(const SlowCue&) = delete;
    SlowCue& operator=(const SlowCue&) = delete;

    bool ok() const { return m_ok; }
    // Waits until someone is reading the sheet and waiting for it; false after ms milliseconds.
    bool waitForReader(int ms = 5000);
    // Hands the sheet over now.
    void release();

private:
    void serve();
    bool openForTheReader(int& fd);

    QString m_path;
    QByteArray m_sheet;
    std::chrono::milliseconds m_answersAfter;
    bool m_ok = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_ending = false;
    bool m_reading = false;
    std::thread m_server;
};
