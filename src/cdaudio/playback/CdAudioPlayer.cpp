/*
 * Turns disc commands into session changes on a shared ring and jobs for a reader thread. The
 * first Open builds ring, output and reader; until then the other commands find no reader and play
 * nothing. Each later command ends the current session, and Play's job carries the new session
 * number, by which the reader drops a Play that a later command has overtaken.
 */
#include "cdaudio/playback/CdAudioPlayer.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/playback/PcmRing.h"
#include "cdaudio/playback/SharedAudioOutput.h"
#include "cdaudio/sources/CdDrive.h"
#include "cdaudio/sources/CdioLog.h"
#include "cdaudio/sources/DefaultCdDrive.h"
#include "cdaudio/sources/DiscAudio.h"
#include "cdaudio/sources/DiscSource.h"
#include "cdaudio/sources/OpenDisc.h"

namespace {
// Ten seconds read ahead: more than a drive takes to spin up again or to give up on a read.
constexpr qsizetype kReadAhead = 10 * CdDrive::kSectorsPerSecond * CdDrive::kSectorBytes;
} // namespace

CdAudioPlayer::CdAudioPlayer(CdReader::SourceLookup source, CdReader::DiscOpener opener)
    : m_finder(CdReader::lookUpThenOpen(std::move(source),
                                        opener ? std::move(opener) : CdReader::DiscOpener(&openDiscAudio))) {}

CdAudioPlayer::CdAudioPlayer(CdReader::DiscFinder finder) : m_finder(std::move(finder)) {}

std::unique_ptr<CdAudioPlayer> CdAudioPlayer::forTheProgram() {
    return std::make_unique<CdAudioPlayer>(CdReader::DiscFinder(
        [](const DiscPlace& at, const std::function<bool()>& toldToQuit, QString& whyNot) {
            return DiscSource::open(at, defaultCdDrive, toldToQuit, whyNot);
        }));
}

// The output exists only after an Open. The reader, declared last, is destroyed first among the
// members, after this body.
CdAudioPlayer::~CdAudioPlayer() {
    if (m_output)
        m_output->release();
}

void CdAudioPlayer::startUp() {
    routeCdioLogToCategory();
    m_ring = std::make_shared<PcmRing>(kReadAhead);
    m_output = std::make_shared<SharedAudioOutput>(m_ring);
    m_reader = std::make_unique<CdReader>(m_finder, m_ring, m_output);
}

quint64 CdAudioPlayer::endSession() {
    // The ring moves on first: PulseOutput::silence ends a stream only if its session is no longer
    // current.
    const quint64 next = m_ring->reset();
    m_output->silence();
    return next;
}

void CdAudioPlayer::open(const DiscPlace& place) {
    qCDebug(lcCdAudio) << "Open";
    if (!m_reader)
        startUp();
    endSession();
    // Session 0 is a filler, as the reader uses the number only for Play.
    m_reader->post(CdReader::Command::Open, 0, place);
}

void CdAudioPlayer::play() {
    qCDebug(lcCdAudio) << "Play";
    if (!m_reader) {
        qCWarning(lcCdAudio) << "Nothing to play: no disc is open";
        return;
    }
    m_reader->post(CdReader::Command::Play, endSession());
}

void CdAudioPlayer::stop() {
    qCDebug(lcCdAudio) << "Stop";
    // Nothing is posted, so the disc stays open for a later Play.
    if (m_reader)
        endSession();
}

void CdAudioPlayer::close() {
    qCDebug(lcCdAudio) << "Close";
    if (!m_reader)
        return;
    // Ending the session first lets the reader leave a running Play and reach the queued Close.
    endSession();
    m_reader->post(CdReader::Command::Close);
}
