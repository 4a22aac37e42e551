#pragma once

#include <QByteArray>
#include <QString>

// A synthetic game disc as a BIN/CUE image: a MODE1/2352 data track whose first sector starts
// with the disc's own system area (an identification of Palvo's invention, then the layout of
// the disc), then an audio track of a steady tone (440 Hz left, 660 Hz right, 16-bit
// little-endian stereo at 44.1 kHz), so that whoever plays it can tell it by ear and compare
// what comes out bit for bit. Written as one BIN for both tracks, or as most rips are made: one
// BIN a track, "<baseName> (Track 1).bin" sorting first, the audio track's file starting with
// its two-second gap (INDEX 00).
namespace SampleDisc {

inline constexpr int kSectorBytes = 2352;
inline constexpr int kSectorsPerSecond = 75;
inline constexpr int kSampleRate = 44100;
inline constexpr int kLeftToneHz = 440;
inline constexpr int kRightToneHz = 660;
// Where the disc's own header starts in the first sector: after the sync pattern and the
// sector header.
inline constexpr int kHeaderOffset = 16;
inline constexpr char kSystemId[] = "PALVO DISCSYSTEM";
inline constexpr char kTitle[] = "PALVO SAMPLE DISC";
// The gap in front of the audio track in its own file.
inline constexpr int kAudioGapSectors = 2 * kSectorsPerSecond;

struct Options {
    // The image is <baseName>.bin with its <baseName>.cue.
    QString baseName = QStringLiteral("palvo-sample");
    // Two seconds: libcdio takes the last 150 sectors before a track for that track's pregap
    // and warns about a shorter track in front of it.
    int dataSectors = 150;
    bool withAudioTrack = true;
    int audioSeconds = 4;
    // One BIN a track rather than one for the whole disc.
    bool filePerTrack = false;
};

struct Files {
    // The data track's BIN, the first in name order.
    QString bin;
    // The audio track's BIN when it has one of its own.
    QString audioBin;
    QString cue;
    // Empty when both files were written.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The whole .bin: the data track's sectors followed by the audio track's.
QByteArray image(const Options& options = {});
// The .cue that describes the image: naming <baseName>.bin, or each track's own BIN.
QByteArray cueSheet(const Options& options = {});
// The audio track's own BIN: its gap of silence, then audio(options).
QByteArray audioTrackFile(const Options& options = {});
// The audio track's PCM bytes exactly as the image stores them; empty without an audio track.
QByteArray audio(const Options& options = {});
// The first sector of the audio track, counted from the start of the image.
int audioStartSector(const Options& options = {});

// Writes the BIN files and <baseName>.cue into folder, creating the folder if need be.
Files write(const QString& folder, const Options& options = {});

} // namespace SampleDisc
