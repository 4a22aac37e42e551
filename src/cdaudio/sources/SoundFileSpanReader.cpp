/*
 * Turns a stretch of a sound file into CD frames. Opening passes through a row of checks, each
 * with its own reason for refusing, and ends with the file placed at the first frame and the
 * frames left counted. Each read then decodes into a buffer of the codec's own sample type, kept
 * between reads, and converts it frame by frame into the caller's bytes.
 */
#include "cdaudio/sources/SoundFileSpanReader.h"

#include "cdaudio/CdFormat.h"
#include "cdaudio/cue/SoundFileFormat.h"
#include "files/RegularFile.h"

#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {
constexpr int kCdRate = CdFormat::kSampleRate;

// libsndfile hands over every integer codec's samples at the top of 32 bits (a 16-bit sample
// shifted up by 16), and every other codec's as fractions of full scale, a 16-bit sample divided
// by 32768. Both come back to 16 bits rounded to the nearest, so that a sample 16 bits can hold
// comes back as it was, and clipped, since a floating-point file may go beyond full scale.
qint16 fromInteger(int sample) {
    // Adding half a step before the shift rounds: 0x18000, which is 1.5 steps, becomes 2. The sum
    // is taken in 64 bits because the largest samples would overflow 32. Only the top needs
    // clipping, since the lowest sample comes out as -32768.
    return qint16(std::min<qint64>((qint64(sample) + 0x8000) >> 16, 0x7FFF));
}

qint16 fromFraction(float sample) {
    // A NaN would pass through the clamp unchanged and has no integer value, so it becomes
    // silence.
    if (std::isnan(sample))
        return 0;
    // Clamped before rounding so that the result fits 16 bits: 0.5 gives 16384, and 1.0 gives
    // 32767 instead of 32768.
    return qint16(std::lrint(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
}
} // namespace

void SoundFileSpanReader::Closer::operator()(SNDFILE* file) const {
    sf_close(file);
}

SoundFileSpanReader::SoundFileSpanReader(SNDFILE* file, int channels, SoundFileFormat::Samples samples)
    : m_file(file), m_channels(channels), m_samples(samples) {}

std::unique_ptr<SpanReader> SoundFileSpanReader::open(const AudioSpan& span, QString& whyNot) {
    // The file may have become a pipe or a device since the sheet was read.
    RegularFile opened(span.file);
    if (!opened.isOpen()) {
        whyNot = opened.whyNot();
        return nullptr;
    }
    // The header is looked at while opened still holds the file; the release below gives the
    // descriptor away.
    const SoundFileFormat::Format format = SoundFileFormat::of(opened);
    if (format == SoundFileFormat::Format::None) {
        whyNot = QStringLiteral("%1 is %2; only WAVE, AIFF, FLAC, Ogg Vorbis and MP3 files are played")
                     .arg(span.file, SoundFileFormat::kindOf(opened));
        return nullptr;
    }
    // libsndfile expects the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(opened.release(), SFM_READ, &info, SF_TRUE);
    if (!file) {
        // There is no handle to ask after a failed open, so the null one gives the error of the
        // last attempt.
        whyNot =
            QStringLiteral("Cannot decode %1: %2").arg(span.file, QString::fromUtf8(sf_strerror(nullptr)));
        return nullptr;
    }
    const SoundFileFormat::Samples samples = SoundFileFormat::samplesOf(info.format);
    // The reader owns the handle from here on, so each refusal below also closes the file.
    std::unique_ptr<SoundFileSpanReader> reader(new SoundFileSpanReader(file, info.channels, samples));
    if (!SoundFileFormat::opensAs(format, info.format)) {
        whyNot = QStringLiteral("Cannot decode %1: it is not what its header says").arg(span.file);
        return nullptr;
    }
    if (samples == SoundFileFormat::Samples::Refused) {
        whyNot = QStringLiteral("%1 holds %2 audio; only PCM, FLAC, Ogg Vorbis and MP3 are played")
                     .arg(span.file, SoundFileFormat::codecName(info.format));
        return nullptr;
    }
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
    // A stretch from sector 0 needs no seek, so even a file without frames opens and ends at once.
    // Any later start must lie inside the file: one of 5880 frames holds sectors 0 to 9, and
    // sector 10 is refused.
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
    const qint64 got = m_samples == SoundFileFormat::Samples::Integers
                           ? readAs(m_integers, wanted, into, fromInteger)
                           : readAs(m_fractions, wanted, into, fromFraction);
    // Once the decoder gives nothing, by its end or an error, later reads return 0 without asking
    // it again.
    m_framesLeft = got > 0 ? m_framesLeft - got : 0;
    return std::max<qint64>(got, 0);
}

template <typename Sample, typename Convert>
qint64 SoundFileSpanReader::readAs(std::vector<Sample>& samples, qint64 frames, char* into, Convert convert) {
    // The buffer holds one sample for each channel of each frame, so mono needs half of what
    // stereo does.
    samples.resize(std::size_t(frames * m_channels));
    qint64 got = 0;
    if constexpr (std::is_same_v<Sample, int>)
        got = sf_readf_int(m_file.get(), samples.data(), frames);
    else
        got = sf_readf_float(m_file.get(), samples.data(), frames);
    for (qint64 frame = 0; frame < got; ++frame) {
        const Sample left = samples[std::size_t(frame * m_channels)];
        // In stereo, frame 3 is samples 6 and 7; in mono the index equals the left one's, which
        // puts the same sample on both sides.
        const Sample right = samples[std::size_t(frame * m_channels + m_channels - 1)];
        qToLittleEndian<qint16>(convert(left), into + frame * kFrameBytes);
        qToLittleEndian<qint16>(convert(right), into + frame * kFrameBytes + 2);
    }
    return got;
}
