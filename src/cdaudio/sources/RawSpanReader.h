#pragma once

#include "cdaudio/sources/SpanReader.h"

#include <QFile>

// A stretch of a raw track file (BINARY, or MOTOROLA with its bytes swapped into CD order).
class RawSpanReader : public SpanReader {
public:
    static std::unique_ptr<SpanReader> open(const AudioSpan& span, QString& whyNot);

    qint64 read(char* into, qint64 frames) override;

private:
    explicit RawSpanReader(bool bigEndian);

    QFile m_file;
    bool m_bigEndian;
    qint64 m_framesLeft = 0;
};
