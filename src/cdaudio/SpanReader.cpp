/*
 * Picks a span's reader by its order alone: SoundFileSpanReader for Decoded, RawSpanReader for
 * either byte order.
 */
#include "cdaudio/SpanReader.h"

#include "cdaudio/RawSpanReader.h"
#include "cdaudio/SoundFileSpanReader.h"

std::unique_ptr<SpanReader> SpanReader::open(const AudioSpan& span, QString& whyNot) {
    if (span.order == SampleOrder::Decoded)
        return SoundFileSpanReader::open(span, whyNot);
    return RawSpanReader::open(span, whyNot);
}
