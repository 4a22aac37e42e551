#include "cdaudio/CdAudioPlayer.h"

#include "cdaudio/AudioOutputStarter.h"
#include "cdaudio/CdAudioLog.h"
#include "cdaudio/CdDrive.h"
#include "cdaudio/CdReader.h"
#include "cdaudio/CdioLog.h"
#include "cdaudio/PcmRing.h"

namespace {
// Ten seconds read ahead: more than a drive takes to spin up again or to give up on a read.
constexpr qsizetype kReadAhead = 10 * CdDrive::kSectorsPerSecond * CdDrive::kSectorBytes;
} // namespace

CdAudioPlayer::CdAudioPlayer(std::function<DiscPlace()> place,
                             std::function<QString(const DiscPlace&)> source)
    : m_place(std::move(place)), m_source(std::move(source)) {}

CdAudioPlayer::~CdAudioPlayer() = default;

void CdAudioPlayer::startUp() {
    routeCdioLogToCategory();
    m_ring = std::make_shared<PcmRing>(kReadAhead);
    // The reader starts the output when a Play has audio to play; a reader thread left behind
    // holds the output until it ends.
    m_reader = std::make_unique<CdReader>(m_source, m_ring, makeAudioOutputInAudioThread(m_ring));
}

void CdAudioPlayer::open() {
    qCDebug(lcCdAudio) << "Open";
    if (!m_reader)
        startUp();
    m_ring->reset();
    m_reader->post(CdReader::Command::Open, 0, m_place ? m_place() : DiscPlace{});
}

void CdAudioPlayer::play() {
    qCDebug(lcCdAudio) << "Play";
    if (!m_reader) {
        qCWarning(lcCdAudio) << "Nothing to play: no disc is open";
        return;
    }
    m_reader->post(CdReader::Command::Play, m_ring->reset());
}

void CdAudioPlayer::stop() {
    qCDebug(lcCdAudio) << "Stop";
    if (m_ring)
        m_ring->reset();
}

void CdAudioPlayer::close() {
    qCDebug(lcCdAudio) << "Close";
    if (!m_reader)
        return;
    m_ring->reset();
    m_reader->post(CdReader::Command::Close);
}
