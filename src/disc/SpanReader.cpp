/*
 * Picks a span's reader by its sample order: SoundFileSpanReader for Decoded, RawSpanReader for
 * the rest.
 */
#include "disc/SpanReader.h"

#include "disc/RawSpanReader.h"
#include "disc/SoundFileSpanReader.h"

std::unique_ptr<SpanReader> SpanReader::open(const AudioSpan& span, QString& whyNot) {
    if (span.order == SampleOrder::Decoded)
        return SoundFileSpanReader::open(span, whyNot);
    return RawSpanReader::open(span, whyNot);
}
