/*
 * Plays a stretch of a raw file by position: opening seeks to its first byte and settles how many
 * frames are left, and each read takes from that count.
 */
#include "cdaudio/sources/RawSpanReader.h"

#include "files/RegularFile.h"

#include <algorithm>
#include <utility>

RawSpanReader::RawSpanReader(bool bigEndian) : m_bigEndian(bigEndian) {}

std::unique_ptr<SpanReader> RawSpanReader::open(const AudioSpan& span, QString& whyNot) {
    // The file may have become a pipe or a device since the sheet was read.
    RegularFile file(span.file);
    if (!file.isOpen()) {
        whyNot = file.whyNot();
        return nullptr;
    }
    std::unique_ptr<RawSpanReader> reader(new RawSpanReader(span.order == SampleOrder::BigEndian));
    // With 588 frames a sector and 4 bytes a frame, sector 10 starts at byte 23520.
    const qint64 start = span.firstSector * kSectorFrames * kFrameBytes;
    if (!reader->m_file.open(file.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ||
        !reader->m_file.seek(start)) {
        whyNot = QStringLiteral("Cannot read %1: %2").arg(span.file, reader->m_file.errorString());
        return nullptr;
    }
    // A start past the file's end leaves no frames, and a last piece shorter than a frame is not
    // counted.
    const qint64 inFile = std::max<qint64>(reader->m_file.size() - start, 0) / kFrameBytes;
    // A negative sector count means up to the end of the file.
    reader->m_framesLeft = span.sectors < 0 ? inFile : std::min(inFile, span.sectors * kSectorFrames);
    return reader;
}

qint64 RawSpanReader::read(char* into, qint64 frames) {
    const qint64 wanted = std::min(frames, m_framesLeft) * kFrameBytes;
    const qint64 got = wanted > 0 ? m_file.read(into, wanted) : 0;
    // An error ends the stretch just as the end of the file does.
    if (got <= 0) {
        m_framesLeft = 0;
        return 0;
    }
    const qint64 whole = got / kFrameBytes;
    if (m_bigEndian)
        for (qint64 at = 0; at < whole * kFrameBytes; at += 2)
            std::swap(into[at], into[at + 1]);
    m_framesLeft -= whole;
    return whole;
}
