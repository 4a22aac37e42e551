#pragma once

#include "cdaudio/cue/SoundFileFormat.h"
#include "cdaudio/sources/SpanReader.h"

#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

// A stretch of a sound file decoded by libsndfile (WAVE, FLAC, Ogg Vorbis, MP3, AIFF, each
// checked by its header before libsndfile sees it, and its codec once libsndfile has opened it;
// anything else is refused). It plays at the level it was recorded at: 16-bit samples as they
// are, deeper and floating-point ones rounded to 16 bits and clipped, never scaled to a peak.
// Opening reads the header and no more; the audio is read as it plays. Mono is played on both
// channels; other rates than the CD's 44.1 kHz, and more than two channels, are refused, since
// playing them as CD audio would change their pitch or mix them wrongly.
class SoundFileSpanReader : public SpanReader {
public:
    static std::unique_ptr<SpanReader> open(const AudioSpan& span, QString& whyNot);

    qint64 read(char* into, qint64 frames) override;

private:
    struct Closer {
        void operator()(SNDFILE* file) const;
    };

    SoundFileSpanReader(SNDFILE* file, int channels, SoundFileFormat::Samples samples);
    template <typename Sample, typename Convert>
    qint64 readAs(std::vector<Sample>& samples, qint64 frames, char* into, Convert convert);

    std::unique_ptr<SNDFILE, Closer> m_file;
    int m_channels;
    SoundFileFormat::Samples m_samples;
    qint64 m_framesLeft = 0;
    std::vector<int> m_integers;
    std::vector<float> m_fractions;
};
