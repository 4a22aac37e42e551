#include "disc/CdAudioPlayer.h"

#include "disc/AudioOutput.h"
#include "disc/AudioThread.h"
#include "disc/CdAudioLog.h"
#include "disc/CdDrive.h"
#include "disc/CdReader.h"
#include "disc/CdioLog.h"
#include "disc/PcmRing.h"

namespace {
// Ten seconds read ahead: more than a drive takes to spin up again or to give up on a read.
constexpr qsizetype kReadAhead = 10 * CdDrive::kSectorsPerSecond * CdDrive::kSectorBytes;
} // namespace

CdAudioPlayer::CdAudioPlayer(std::function<DiscPlace()> place,
                             std::function<QString(const DiscPlace&)> source)
    : m_place(std::move(place)), m_ring(std::make_shared<PcmRing>(kReadAhead)),
      m_output(new AudioOutput(m_ring)) {
    routeCdioLogToCategory();
    m_output->moveToThread(audioThread());
    AudioOutput* output = m_output;
    m_reader = std::make_unique<CdReader>(std::move(source), *m_ring, [output](quint64 session) {
        QMetaObject::invokeMethod(
            output, [output, session] { output->start(session); }, Qt::QueuedConnection);
    });
}

CdAudioPlayer::~CdAudioPlayer() {
    // The reader goes first, ending what plays: until it is joined it may still start the output.
    m_reader.reset();
    m_output->deleteLater();
}

void CdAudioPlayer::open() {
    qCDebug(lcCdAudio) << "Open";
    m_ring->reset();
    m_reader->post(CdReader::Command::Open, 0, m_place ? m_place() : DiscPlace{});
}

void CdAudioPlayer::play() {
    qCDebug(lcCdAudio) << "Play";
    m_reader->post(CdReader::Command::Play, m_ring->reset());
}

void CdAudioPlayer::stop() {
    qCDebug(lcCdAudio) << "Stop";
    m_ring->reset();
}

void CdAudioPlayer::close() {
    qCDebug(lcCdAudio) << "Close";
    m_ring->reset();
    m_reader->post(CdReader::Command::Close);
}
