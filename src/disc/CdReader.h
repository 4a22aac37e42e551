#pragma once

#include "disc/DiscPlace.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class DiscAudio;
class PcmRing;

// The device's own thread for everything that touches the drive or the image: choosing what to
// open, opening it, reading its table of contents and reading audio ahead into the ring. Commands queue up
// and run in order; a command never waits for the drive, and a Play that was abandoned ends after the read
// under way.
class CdReader {
public:
    // The drive or .cue to open for a place; asked on the reader thread.
    using SourceLookup = std::function<QString(const DiscPlace&)>;
    using OutputStarter = std::function<void(quint64 session)>;

    enum class Command { Open, Play, Close };

    CdReader(SourceLookup source, PcmRing& ring, OutputStarter startOutput);
    // Abandons what plays, finishes the read under way and joins the thread.
    ~CdReader();
    CdReader(const CdReader&) = delete;
    CdReader& operator=(const CdReader&) = delete;

    void post(Command command, quint64 session = 0, const DiscPlace& place = {});

private:
    struct Queued {
        Command command;
        quint64 session;
        DiscPlace place;
    };

    void run();
    bool next(Queued& queued);
    void openDisc(const DiscPlace& place);
    void play(quint64 session);

    SourceLookup m_source;
    PcmRing& m_ring;
    OutputStarter m_startOutput;
    std::unique_ptr<DiscAudio> m_disc;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Queued> m_queue;
    bool m_quit = false;
    std::thread m_thread;
};
