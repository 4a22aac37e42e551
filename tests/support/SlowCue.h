#pragma once

#include "support/MirrorFolder.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// A disc image that takes seconds to answer its first look, as a drive does that spins up: the
// image's folder seen through a mirror that holds every question about the .cue until the test
// releases it or `answersAfter` has passed, whichever comes first. From then on the mirror
// answers at once.
class SlowCue {
public:
    // Mirrors the folder of cue, the .cue beside the image's .bin.
    explicit SlowCue(const QString& cue, std::chrono::milliseconds answersAfter = std::chrono::seconds(3));
    ~SlowCue();
    SlowCue(const SlowCue&) = delete;
    SlowCue& operator=(const SlowCue&) = delete;

    bool ok() const { return m_mirror->error().isEmpty(); }
    const QString& error() const { return m_mirror->error(); }
    // The .cue as the mirror shows it: the one to open.
    QString path() const { return m_path; }
    // Waits until someone is reading the sheet and waiting for it; false after ms milliseconds.
    bool waitForReader(int ms = 5000);
    // Hands the sheet over now.
    void release();

private:
    void serve();

    std::unique_ptr<MirrorFolder> m_mirror;
    QString m_path;
    std::chrono::milliseconds m_answersAfter;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_reading = false;
    std::thread m_server;
};
