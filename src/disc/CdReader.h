#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CdDrive;
struct CdTrack;
class PcmRing;

// The device's own thread for everything that touches the drive: opening it, reading its table
// of contents and reading audio ahead into the ring. Commands queue up and run in order; a
// command never waits for the drive, and a Play that was abandoned ends after the read under
// way.
class CdReader {
public:
    using SourceLookup = std::function<QString()>;
    using OutputStarter = std::function<void(quint64 session)>;

    enum class Command { Open, Play, Close };

    CdReader(SourceLookup source, PcmRing& ring, OutputStarter startOutput);
    // Abandons what plays, finishes the read under way and joins the thread.
    ~CdReader();
    CdReader(const CdReader&) = delete;
    CdReader& operator=(const CdReader&) = delete;

    void post(Command command, quint64 session = 0);

private:
    struct Queued {
        Command command;
        quint64 session;
    };

    void run();
    bool next(Queued& queued);
    void openDrive();
    enum class Outcome { Played, Abandoned, GaveUp };

    void play(quint64 session);
    Outcome playTrack(quint64 session, const CdTrack& track, int& failedInARow);
    bool readBlock(quint64 session, int sector, int count, char* into);

    SourceLookup m_source;
    PcmRing& m_ring;
    OutputStarter m_startOutput;
    std::unique_ptr<CdDrive> m_drive;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Queued> m_queue;
    bool m_quit = false;
    std::thread m_thread;
};
