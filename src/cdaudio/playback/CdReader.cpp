#include "cdaudio/playback/CdReader.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/playback/PcmRing.h"
#include "cdaudio/playback/SharedAudioOutput.h"
#include "cdaudio/sources/DiscAudio.h"
#include "files/ThreadName.h"
#include "files/ThreadsLeftBehind.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace {
// An image or an idle drive lets the thread end at once; longer than this is a drive at work.
constexpr auto kLongestWaitForTheDrive = std::chrono::milliseconds(50);
} // namespace

class CdReader::Work {
public:
    Work(DiscFinder finder, std::shared_ptr<PcmRing> ring, std::shared_ptr<SharedAudioOutput> output)
        : m_finder(std::move(finder)), m_ring(std::move(ring)), m_output(std::move(output)) {}

    void post(Command command, quint64 session, const DiscPlace& place);
    void run();
    void quit();
    bool waitUntilEnded(std::chrono::steady_clock::time_point deadline);

private:
    struct Queued {
        Command command;
        quint64 session;
        DiscPlace place;
    };

    bool next(Queued& queued);
    bool toldToQuit();
    void openDisc(const DiscPlace& place);
    void play(quint64 session);

    DiscFinder m_finder;
    std::shared_ptr<PcmRing> m_ring;
    std::shared_ptr<SharedAudioOutput> m_output;
    std::unique_ptr<DiscAudio> m_disc;
    // The last Open failed and said why: its Play has nothing more to tell.
    bool m_toldWhyNotOpen = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<Queued> m_queue;
    bool m_quit = false;
    bool m_hasEnded = false;
};

CdReader::CdReader(DiscFinder finder, std::shared_ptr<PcmRing> ring,
                   std::shared_ptr<SharedAudioOutput> output)
    : m_work(std::make_shared<Work>(std::move(finder), std::move(ring), std::move(output))),
      // Counted from here, so that the program's end knows of the thread however late it starts.
      // It lets go of the work, and with it of the drive and the audio output, before it counts
      // itself out.
      m_thread([work = m_work, counted = std::make_unique<ThreadsLeftBehind::Counted>()]() mutable {
          // Named, so that a report of a program held by a drive shows which thread it holds.
          nameThisThread("Palvo CD reader");
          std::exchange(work, nullptr)->run();
          counted.reset();
      }) {}

CdReader::CdReader(SourceLookup source, DiscOpener opener, std::shared_ptr<PcmRing> ring,
                   std::shared_ptr<SharedAudioOutput> output)
    : CdReader(lookUpThenOpen(std::move(source), std::move(opener)), std::move(ring), std::move(output)) {}

CdReader::DiscFinder CdReader::lookUpThenOpen(SourceLookup source, DiscOpener opener) {
    return [source = std::move(source),
            opener = std::move(opener)](const DiscPlace& place, const std::function<bool()>& toldToQuit,
                                        QString& whyNot) -> std::unique_ptr<DiscAudio> {
        const QString found = source(place);
        if (found.isEmpty()) {
            whyNot = QStringLiteral("No CD drive");
            return nullptr;
        }
        if (toldToQuit())
            return nullptr;
        return opener(found, whyNot);
    };
}

CdReader::~CdReader() {
    m_work->quit();
    if (m_work->waitUntilEnded(std::chrono::steady_clock::now() + kLongestWaitForTheDrive))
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

void CdReader::Work::quit() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_ring->reset();
}

bool CdReader::Work::waitUntilEnded(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    return m_ended.wait_until(lock, deadline, [this] { return m_hasEnded; });
}

bool CdReader::Work::next(Queued& queued) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
    if (m_quit)
        return false;
    queued = m_queue.front();
    m_queue.pop_front();
    return true;
}

// Open's steps may each wait seconds for the sound server or the drive: one told to quit
// meanwhile takes no further step, so that the program's end does not wait for it.
bool CdReader::Work::toldToQuit() {
    std::lock_guard lock(m_mutex);
    return m_quit;
}

void CdReader::Work::run() {
    Queued queued{};
    while (next(queued)) {
        switch (queued.command) {
        case Command::Open:
            m_output->connect();
            if (!toldToQuit())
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
    m_disc.reset();
    {
        std::lock_guard lock(m_mutex);
        m_hasEnded = true;
    }
    m_ended.notify_all();
}

void CdReader::Work::openDisc(const DiscPlace& place) {
    m_disc.reset();
    m_toldWhyNotOpen = true;
    QString whyNot;
    m_disc = m_finder(
        place, [this] { return toldToQuit(); }, whyNot);
    m_toldWhyNotOpen = !m_disc;
    if (m_disc)
        qCInfo(lcCdAudio) << "Opened" << m_disc->source();
    else if (!whyNot.isEmpty())
        qCWarning(lcCdAudio).noquote() << whyNot;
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
    m_output->start(session);
    if (m_disc->play(session, *m_ring))
        m_ring->finish(session);
}
