#pragma once

#include "cdaudio/playback/CdAudioDevice.h"
#include "cdaudio/playback/CdReader.h"
#include "cdaudio/sources/DiscPlace.h"

#include <QString>

#include <functional>
#include <memory>

class PcmRing;
class SharedAudioOutput;

// The CD audio device: reads the audio tracks of a drive or image on its own reader thread and
// plays them on the system's sound server through its audio output. Its commands only
// queue work, end what plays and silence the output, so they return at once whatever the drive
// or the sound server does. Until the first Open it holds nothing but its source: a program that
// never plays a CD starts no thread and opens neither the drive nor a connection to the sound
// server.
class CdAudioPlayer final : public CdAudioDevice {
public:
    // At each open, source names the drive or .cue to open for the place given, on the reader
    // thread, and opener opens that (openDiscAudio when not given).
    explicit CdAudioPlayer(CdReader::SourceLookup source, CdReader::DiscOpener opener = nullptr);
    // At each open, finder finds and opens what plays for the place given, on the reader thread.
    explicit CdAudioPlayer(CdReader::DiscFinder finder);
    // Silences the output and lets go of the sound server at once; the reader thread ends, or is
    // left behind to end by itself (ThreadsLeftBehind).
    ~CdAudioPlayer() override;
    CdAudioPlayer(const CdAudioPlayer&) = delete;
    CdAudioPlayer& operator=(const CdAudioPlayer&) = delete;

    // Opens the drive or image for place and reads its table of contents; on an open device,
    // reopens it.
    void open(const DiscPlace& place) override;
    // Plays the audio tracks in order, from the first audio track to the last.
    void play() override;
    void stop() override;
    // Releases the drive or image, so that a later open succeeds.
    void close() override;

    // The program's device: it plays the disc that DiscSource chooses for the place it is opened
    // on, a disc image or a CD drive.
    static std::unique_ptr<CdAudioPlayer> forTheProgram();

private:
    void startUp();
    // Ends what plays, read ahead and heard alike; returns the next session.
    quint64 endSession();

    CdReader::DiscFinder m_finder;
    std::shared_ptr<PcmRing> m_ring;
    std::shared_ptr<SharedAudioOutput> m_output;
    std::unique_ptr<CdReader> m_reader;
};
