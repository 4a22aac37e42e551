#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

class AudioPlayback;
class PcmFeed;
class PcmRing;

// The audio output of one CD audio player, shared by the player's commands and its reader
// thread. The reader makes it at the first Open, so that neither start-up nor the user-interface
// thread waits for the sound server; the commands silence it at once; the player releases it when
// it goes, in its own thread, so that a reader thread left behind by a slow drive holds nothing of
// the sound server. Without an output every session is abandoned as it starts.
class SharedAudioOutput {
public:
    // Makes the output that plays the ring: by default the sound server's, through libpulse.
    using Maker = std::function<std::unique_ptr<AudioPlayback>(std::shared_ptr<PcmFeed> feed)>;

    explicit SharedAudioOutput(std::shared_ptr<PcmRing> ring, Maker maker = {});
    ~SharedAudioOutput();
    SharedAudioOutput(const SharedAudioOutput&) = delete;
    SharedAudioOutput& operator=(const SharedAudioOutput&) = delete;

    // In the reader thread, at each Open: makes the output if need be and checks its connection.
    void connect();
    // In the reader thread, when a Play has audio to play.
    void start(quint64 session);
    // From any thread, once a command has ended the session that plays.
    void silence();
    // From the player, as it goes: the output goes now, and nothing is made again.
    void release();

private:
    void make();

    std::shared_ptr<PcmRing> m_ring;
    Maker m_maker;
    std::mutex m_mutex;
    std::unique_ptr<AudioPlayback> m_output;
    bool m_made = false;
    bool m_released = false;
};
