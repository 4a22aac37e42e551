#pragma once

#include <QObject>

#include <functional>
#include <memory>

class PcmRing;
class QAudioSink;
class QIODevice;
class QTimer;

// Plays a session of the ring on the system's default audio output. Lives in the audio thread
// (audioThread()): opening a sink waits for the sound server, which the user-interface thread
// must never do. Ends the session when the output cannot be opened or goes away, and closes the
// sink once a finished session has played out or the session was abandoned.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    // Starts a session of the ring from any thread, at once.
    using Starter = std::function<void(quint64 session)>;

    // Makes an output for ring in the audio thread, starting the thread if need be (from the
    // user-interface thread), and returns its starter. The output is made, used and deleted in
    // the audio thread alone; it goes once the last copy of the starter has gone.
    static Starter makeInAudioThread(std::shared_ptr<PcmRing> ring);

    // To be made, called and deleted in the audio thread.
    explicit AudioOutput(std::shared_ptr<PcmRing> ring);
    ~AudioOutput() override;
    void start(quint64 session);

private:
    void feed();
    void playOut(qsizetype room);
    void closeSink();
    bool sinkFailed() const;

    std::shared_ptr<PcmRing> m_ring;
    QTimer* m_feedTimer;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_pcm = nullptr;
    quint64 m_session = 0;
    bool m_primed = false;
    qint64 m_written = 0;
};
