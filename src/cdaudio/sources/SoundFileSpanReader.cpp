#include "cdaudio/sources/SoundFileSpanReader.h"

#include "cdaudio/cue/SoundFileFormat.h"
#include "files/RegularFile.h"

#include <QtEndian>

#include <sndfile.h>

#include <algorithm>

namespace {
constexpr int kCdRate = CdFormat::kSampleRate;
} // namespace

void SoundFileSpanReader::Closer::operator()(SNDFILE* file) const {
    sf_close(file);
}

SoundFileSpanReader::SoundFileSpanReader(SNDFILE* file, int channels) : m_file(file), m_channels(channels) {}

std::unique_ptr<SpanReader> SoundFileSpanReader::open(const AudioSpan& span, QString& whyNot) {
    // The file may have become a pipe or a device since the sheet was read.
    RegularFile opened(span.file);
    if (!opened.isOpen()) {
        whyNot = opened.whyNot();
        return nullptr;
    }
    const SoundFileFormat::Format format = SoundFileFormat::of(opened);
    if (format == SoundFileFormat::Format::None) {
        whyNot = QStringLiteral("%1 is no WAVE, AIFF, FLAC, Ogg Vorbis or MP3 file").arg(span.file);
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(opened.release(), SFM_READ, &info, SF_TRUE);
    if (!file) {
        whyNot =
            QStringLiteral("Cannot decode %1: %2").arg(span.file, QString::fromUtf8(sf_strerror(nullptr)));
        return nullptr;
    }
    std::unique_ptr<SoundFileSpanReader> reader(new SoundFileSpanReader(file, info.channels));
    if (!SoundFileFormat::opensAs(format, info.format)) {
        whyNot = QStringLiteral("Cannot decode %1: it is not what its header says").arg(span.file);
        return nullptr;
    }
    // Floating-point files hold samples from -1 to 1: scale them to the 16-bit range.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    if (info.samplerate != kCdRate) {
        whyNot = QStringLiteral("%1 is at %2 Hz; only CD audio at 44100 Hz is played")
                     .arg(span.file)
                     .arg(info.samplerate);
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2) {
        whyNot = QStringLiteral("%1 has %2 channels; only mono and stereo are played")
                     .arg(span.file)
                     .arg(info.channels);
        return nullptr;
    }
    const qint64 start = span.firstSector * kSectorFrames;
    if (start > 0 && (start >= info.frames || sf_seek(file, start, SEEK_SET) < 0)) {
        whyNot = QStringLiteral("%1 ends before sector %2").arg(span.file).arg(span.firstSector);
        return nullptr;
    }
    const qint64 inFile = std::max<qint64>(info.frames - start, 0);
    reader->m_framesLeft = span.sectors < 0 ? inFile : std::min(inFile, span.sectors * kSectorFrames);
    return reader;
}

qint64 SoundFileSpanReader::read(char* into, qint64 frames) {
    const qint64 wanted = std::min(frames, m_framesLeft);
    if (wanted <= 0)
        return 0;
    m_samples.resize(std::size_t(wanted * m_channels));
    const qint64 got = sf_readf_short(m_file.get(), m_samples.data(), wanted);
    if (got <= 0) {
        m_framesLeft = 0;
        return 0;
    }
    for (qint64 frame = 0; frame < got; ++frame) {
        const short left = m_samples[std::size_t(frame * m_channels)];
        const short right = m_samples[std::size_t(frame * m_channels + m_channels - 1)];
        qToLittleEndian<qint16>(left, into + frame * kFrameBytes);
        qToLittleEndian<qint16>(right, into + frame * kFrameBytes + 2);
    }
    m_framesLeft -= got;
    return got;
}
