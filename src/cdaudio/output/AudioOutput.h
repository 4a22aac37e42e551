#pragma once

#include "cdaudio/AudioPlayback.h"

#include <QObject>

#include <memory>

class PcmFeed;
class QAudioSink;
class QIODevice;
class QTimer;

// Plays a session of the feed on the system's default audio output. Lives in the audio thread:
// opening a sink waits for the sound server, which the user-interface thread must never do.
// Ends the session when the output cannot be opened or goes away, and closes the sink once a
// finished session has played out or the session was abandoned.
class AudioOutput : public QObject, public AudioPlayback {
    Q_OBJECT
public:
    // To be made, called and deleted in the audio thread.
    explicit AudioOutput(std::shared_ptr<PcmFeed> feed);
    ~AudioOutput() override;
    void start(quint64 session) override;

private:
    void feed();
    void playOut(qsizetype room);
    void closeSink();
    bool sinkFailed() const;

    std::shared_ptr<PcmFeed> m_feed;
    QTimer* m_feedTimer;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_pcm = nullptr;
    quint64 m_session = 0;
    bool m_primed = false;
    qint64 m_written = 0;
};
