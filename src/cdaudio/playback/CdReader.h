#pragma once

#include "cdaudio/sources/DiscPlace.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class DiscAudio;
class PcmRing;
class SharedAudioOutput;

// The device's own thread for everything that touches the drive or the image: choosing what to
// open, opening it, reading its table of contents and reading audio ahead into the ring, and
// making the audio output at the first Open. Commands queue up and run in order; a command never
// waits for the drive, and a Play that was abandoned ends after the read under way.
class CdReader {
public:
    // The drive or .cue to open for a place; asked on the reader thread.
    using SourceLookup = std::function<QString(const DiscPlace&)>;
    // Opens that source for playing: null, with the reason in whyNot, when nothing there plays.
    using DiscOpener = std::function<std::unique_ptr<DiscAudio>(const QString& source, QString& whyNot)>;

    enum class Command { Open, Play, Close };

    CdReader(SourceLookup source, DiscOpener opener, std::shared_ptr<PcmRing> ring,
             std::shared_ptr<SharedAudioOutput> output);
    // Abandons what plays and ends the thread. A drive that is spinning up or retrying a read can
    // hold the thread for seconds: then the thread is left behind, to end by itself once the
    // drive answers, and nobody waits for it until the program ends (ThreadsLeftBehind).
    ~CdReader();
    CdReader(const CdReader&) = delete;
    CdReader& operator=(const CdReader&) = delete;

    void post(Command command, quint64 session = 0, const DiscPlace& place = {});

private:
    class Work;

    // Owned jointly with the thread, so that a thread left behind has all it uses.
    std::shared_ptr<Work> m_work;
    std::thread m_thread;
};
