#pragma once

// The audio of a CD: 16-bit stereo at 44.1 kHz, little-endian as Palvo hands it on, in sectors
// of 1/75 s. Every part of the device counts in these.
namespace CdFormat {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;
inline constexpr int kFrameBytes = kChannels * 2;
inline constexpr int kSectorsPerSecond = 75;
inline constexpr int kSectorFrames = kSampleRate / kSectorsPerSecond;
inline constexpr int kSectorBytes = kSectorFrames * kFrameBytes;

static_assert(kSectorFrames == 588 && kSectorBytes == 2352);

} // namespace CdFormat
