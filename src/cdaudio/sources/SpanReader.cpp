/*
 * Picks the reader by the span's sample order: decoded spans go to libsndfile, all others are read
 * raw.
 */
#include "cdaudio/sources/SpanReader.h"

#include "cdaudio/sources/RawSpanReader.h"
#include "cdaudio/sources/SoundFileSpanReader.h"

std::unique_ptr<SpanReader> SpanReader::open(const AudioSpan& span, QString& whyNot) {
    if (span.order == SampleOrder::Decoded)
        return SoundFileSpanReader::open(span, whyNot);
    return RawSpanReader::open(span, whyNot);
}
