/*
 * Carries out open, play and close commands on a separate thread, so that a slow drive holds up
 * only that thread. post() appends to a queue under a mutex, and run() takes the commands in order
 * until quit() is called. The disc is opened, played and released in that thread alone. Playback
 * is cut short through the ring instead of the queue: a reset there makes the running session out
 * of date.
 */
#include "cdaudio/CdReader.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/DiscAudio.h"
#include "cdaudio/OpenDisc.h"
#include "cdaudio/PcmRing.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {
// An image or an idle drive lets the thread end at once; longer than this is a drive at work.
constexpr auto kLongestWaitForTheDrive = std::chrono::milliseconds(50);
} // namespace

// Shared by the CdReader and its thread, so it outlives a CdReader that had to leave its thread
// behind.
class CdReader::Work {
public:
    Work(SourceLookup source, std::shared_ptr<PcmRing> ring, AudioOutputStarter startOutput)
        : m_source(std::move(source)), m_ring(std::move(ring)), m_startOutput(std::move(startOutput)) {}

    void post(Command command, quint64 session, const DiscPlace& place);
    void run();
    void quit();
    bool waitUntilEnded(std::chrono::milliseconds most);

private:
    struct Queued {
        Command command;
        quint64 session;
        DiscPlace place;
    };

    bool next(Queued& queued);
    void openDisc(const DiscPlace& place);
    void play(quint64 session);

    SourceLookup m_source;
    std::shared_ptr<PcmRing> m_ring;
    AudioOutputStarter m_startOutput;
    std::unique_ptr<DiscAudio> m_disc;
    // The last Open failed and said why: its Play has nothing more to tell.
    bool m_toldWhyNotOpen = false;

    // Guards m_queue, m_quit and m_hasEnded; the disc and its flag need no lock, as only run() and
    // what it calls use them.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<Queued> m_queue;
    bool m_quit = false;
    bool m_hasEnded = false;
};

CdReader::CdReader(SourceLookup source, std::shared_ptr<PcmRing> ring, AudioOutputStarter startOutput)
    : m_work(std::make_shared<Work>(std::move(source), std::move(ring), std::move(startOutput))),
      m_thread([work = m_work] { work->run(); }) {}

CdReader::~CdReader() {
    m_work->quit();
    if (m_work->waitUntilEnded(kLongestWaitForTheDrive))
        m_thread.join();
    else
        m_thread.detach();
}

void CdReader::post(Command command, quint64 session, const DiscPlace& place) {
    m_work->post(command, session, place);
}

void CdReader::Work::post(Command command, quint64 session, const DiscPlace& place) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({command, session, place});
    }
    m_wake.notify_one();
}

// The flag is set before the ring is reset, so that a play ended by the reset finds it on
// returning to next().
void CdReader::Work::quit() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_ring->reset();
}

bool CdReader::Work::waitUntilEnded(std::chrono::milliseconds most) {
    std::unique_lock lock(m_mutex);
    // The condition also covers a thread that ended before this wait began.
    return m_ended.wait_for(lock, most, [this] { return m_hasEnded; });
}

bool CdReader::Work::next(Queued& queued) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
    // Tested before the queue, so commands still waiting at quit are dropped.
    if (m_quit)
        return false;
    queued = m_queue.front();
    m_queue.pop_front();
    return true;
}

void CdReader::Work::run() {
    Queued queued{};
    while (next(queued)) {
        switch (queued.command) {
        case Command::Open:
            openDisc(queued.place);
            break;
        case Command::Play:
            // A Play overtaken by a later command is over before it began.
            if (m_ring->isCurrent(queued.session))
                play(queued.session);
            break;
        case Command::Close:
            m_disc.reset();
            m_toldWhyNotOpen = false;
            break;
        }
    }
    // Released before the end is announced: whoever sees m_hasEnded knows the disc is gone.
    m_disc.reset();
    {
        std::lock_guard lock(m_mutex);
        m_hasEnded = true;
    }
    m_ended.notify_all();
}

void CdReader::Work::openDisc(const DiscPlace& place) {
    m_disc.reset();
    // Set ahead of the lookup so that the early return below counts as told. After a failed Open a
    // Play stays silent; after a Close it warns again.
    m_toldWhyNotOpen = true;
    const QString source = m_source(place);
    if (source.isEmpty()) {
        qCWarning(lcCdAudio) << "No CD drive";
        return;
    }
    QString whyNot;
    m_disc = openDiscAudio(source, whyNot);
    m_toldWhyNotOpen = !m_disc;
    if (!m_disc)
        qCWarning(lcCdAudio).noquote() << whyNot;
    else
        qCInfo(lcCdAudio) << "Opened" << source;
}

void CdReader::Work::play(quint64 session) {
    if (!m_disc) {
        if (!m_toldWhyNotOpen)
            qCWarning(lcCdAudio) << "Nothing to play: no disc is open";
        return;
    }
    if (!m_disc->hasAudio()) {
        qCWarning(lcCdAudio) << "The disc in" << m_disc->source() << "has no audio track";
        return;
    }
    // Started before the disc is read, so that the output can take audio while play() is still
    // filling the ring.
    m_startOutput(session);
    if (m_disc->play(session, *m_ring))
        m_ring->finish(session);
}
