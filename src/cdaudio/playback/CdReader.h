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
    // Finds and opens what plays for a place in one step, so that what was read to choose it is
    // what plays: null, with the reason in whyNot, when nothing there plays. A step that may wait
    // long is not taken once toldToQuit says so; whyNot is then empty.
    using DiscFinder = std::function<std::unique_ptr<DiscAudio>(
        const DiscPlace& place, const std::function<bool()>& toldToQuit, QString& whyNot)>;

    enum class Command { Open, Play, Close };

    // The source looked up, then opened, unless the reader was told to quit in between.
    static DiscFinder lookUpThenOpen(SourceLookup source, DiscOpener opener);

    CdReader(DiscFinder finder, std::shared_ptr<PcmRing> ring, std::shared_ptr<SharedAudioOutput> output);
    // The source is looked up, then opened: nothing is opened once the reader is told to quit.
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
