#pragma once

#include "cdaudio/sources/SpanReader.h"

#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

// A stretch of a sound file decoded by libsndfile (WAVE, FLAC, Ogg Vorbis, MP3, AIFF, each
// checked by its header before libsndfile sees it; anything else is refused). Mono is
// played on both channels; other rates than the CD's 44.1 kHz, and more than two channels, are
// refused, since playing them as CD audio would change their pitch or mix them wrongly.
class SoundFileSpanReader : public SpanReader {
public:
    static std::unique_ptr<SpanReader> open(const AudioSpan& span, QString& whyNot);

    qint64 read(char* into, qint64 frames) override;

private:
    struct Closer {
        void operator()(SNDFILE* file) const;
    };

    SoundFileSpanReader(SNDFILE* file, int channels);

    std::unique_ptr<SNDFILE, Closer> m_file;
    int m_channels;
    qint64 m_framesLeft = 0;
    std::vector<short> m_samples;
};
