#pragma once

#include "cdaudio/playback/CdAudioDevice.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CdReader;
class PcmRing;
class SharedAudioOutput;

// The CD audio device as the program makes it, up to the sound: its reader thread chooses
// what the place it is opened on holds and reads it, as the program's device does, but the audio goes
// into a buffer that the test reads instead of to a sound server. The system's default drive
// is the one named here, so that what is asked of it shows on any machine.
class CapturingDevice : public CdAudioDevice {
public:
    static constexpr const char* kDefaultDrive = "/dev/palvo-default-drive";

    CapturingDevice();
    ~CapturingDevice() override;

    void open(const DiscPlace& place) override;
    void play() override;
    void stop() override;
    void close() override;

    // Waits, at most ms milliseconds, until the reader has done every command given so far;
    // then what the last Play played (empty when nothing). Nothing when the reader is still busy.
    std::optional<QByteArray> played(int ms);

private:
    struct Barrier {
        std::mutex mutex;
        std::condition_variable passed;
        int reached = 0;
    };

    std::shared_ptr<PcmRing> m_ring;
    std::shared_ptr<SharedAudioOutput> m_output;
    std::shared_ptr<Barrier> m_barrier = std::make_shared<Barrier>();
    QTemporaryDir m_barrierDisc;
    std::unique_ptr<CdReader> m_reader;
    quint64 m_session = 0;
    int m_barriers = 0;
};
