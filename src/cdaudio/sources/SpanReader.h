#pragma once

#include "cdaudio/CdFormat.h"
#include "cdaudio/cue/AudioSpan.h"

#include <QString>

#include <memory>

// Reads one stretch of an image's track file as CD audio: 16-bit little-endian stereo at
// 44.1 kHz, whatever the file holds. Runs on the device's reader thread.
class SpanReader {
public:
    static constexpr int kFrameBytes = CdFormat::kFrameBytes;
    static constexpr int kSectorFrames = CdFormat::kSectorFrames;

    virtual ~SpanReader() = default;

    // Opens span's file (never a silent span); null, with the reason in whyNot, when it cannot
    // be opened or holds nothing that plays as CD audio.
    static std::unique_ptr<SpanReader> open(const AudioSpan& span, QString& whyNot);

    // Reads up to frames frames into `into`, which holds frames * kFrameBytes bytes; the number
    // read, 0 at the end of the stretch or of the file.
    virtual qint64 read(char* into, qint64 frames) = 0;
};
