/*
 * Builds a small disc image in memory, a data track with a descriptive header in its first sector
 * and optionally a stereo tone as a second track, and writes it with a matching cue sheet. write
 * chooses between one file for the whole disc and one per track, and puts the cue sheet last. The
 * sector data, the header's numbers and the cue sheet's times all take the layout from
 * audioStartSector and audioSectors, so a change there reaches all three together.
 */
#include "sample-disc/SampleDisc.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace SampleDisc {

namespace {
constexpr int kFramesPerSecond = kSectorsPerSecond;
// A sample here is a left and right pair of 16 bits each, 4 bytes; a 2352-byte sector holds 588 of
// them.
constexpr int kSamplesPerSector = kSectorBytes / 4;
// Sector 0 of the image is at 00:02:00 on the disc: the two seconds before it are the lead-in pregap.
constexpr int kLeadInSectors = 2 * kSectorsPerSecond;
constexpr int kHeaderVersion = 1;
// Below the 16-bit limit of 32767, so the rounded tone fits its type without clipping.
constexpr double kAmplitude = 16000.0;

struct Msf {
    int minutes;
    int seconds;
    int frames;
};

// At the CD's 75 sectors a second, sector 4650 gives 4650 / 4500 = 1 minute, 62 % 60 = 2 seconds
// and 0 frames. Minutes are not wrapped.
Msf msfOf(int sector) {
    return {sector / (60 * kFramesPerSecond), sector / kFramesPerSecond % 60, sector % kFramesPerSecond};
}

// Puts each decimal digit into its own half byte, so 42 becomes 0x42. This holds for 0 to 99.
char bcd(int value) {
    return static_cast<char>((value / 10) << 4 | value % 10);
}

// Shifting makes the byte order independent of the machine: 150 is stored as 96 00 00 00 in
// hexadecimal. The array must already reach past the fourth byte.
void putLittleEndian32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

void putSample(QByteArray& bytes, qsizetype at, std::int16_t sample) {
    // Taken as unsigned so that the shift brings in no sign bits: -2 becomes 0xFFFE and is stored
    // as FE FF.
    const auto bits = static_cast<std::uint16_t>(sample);
    bytes[at] = static_cast<char>(bits & 0xff);
    bytes[at + 1] = static_cast<char>(bits >> 8);
}

// A cosine rather than a sine, so that the very first sample is already loud and a recording
// shows at once where the track begins.
std::int16_t tone(int hz, int sample) {
    // The leading 2.0 makes the whole product floating point, so hz * sample is never computed as
    // an int that could overflow late in a long track.
    const double phase = 2.0 * std::numbers::pi * hz * sample / kSampleRate;
    return static_cast<std::int16_t>(std::lround(kAmplitude * std::cos(phase)));
}

// Zero, either without the option or for zero or negative seconds, is the sign by which the cue
// sheet and write leave the second track out.
int audioSectors(const Options& options) {
    return options.withAudioTrack ? std::max(options.audioSeconds, 0) * kSectorsPerSecond : 0;
}

// A MODE1 sector with its sync pattern and header; the error-correction bytes stay zero,
// as nothing that reads the image checks them.
QByteArray dataSector(int sector) {
    QByteArray bytes(kSectorBytes, '\0');
    // Fills bytes 1 to 10; bytes 0 and 11 stay zero and complete the 12-byte sync pattern.
    std::fill(bytes.begin() + 1, bytes.begin() + 11, '\xff');
    // The header holds the time on the disc, so image sector 0 is marked 00:02:00. The cue sheet's
    // times do not add this lead-in.
    const Msf at = msfOf(sector + kLeadInSectors);
    bytes[12] = bcd(at.minutes);
    bytes[13] = bcd(at.seconds);
    bytes[14] = bcd(at.frames);
    bytes[15] = 1;
    return bytes;
}

// Pads with spaces or cuts to exactly width bytes, so a long text cannot run into the next field.
void putText(QByteArray& sector, qsizetype at, int width, const char* text) {
    const QByteArray padded = QByteArray(text).leftJustified(width, ' ', true);
    std::copy(padded.begin(), padded.end(), sector.begin() + at);
}

// The system area: fixed-width text fields that identify the disc as a console's boot sector
// does, in Palvo's own words, then the disc's layout as numbers.
void putDiscHeader(QByteArray& sector, const Options& options) {
    putText(sector, kHeaderOffset, 16, kSystemId);
    putText(sector, kHeaderOffset + 16, 16, "PALVO DEVELOPERS");
    putText(sector, kHeaderOffset + 32, 10, "PLV-0001");
    putText(sector, kHeaderOffset + 42, 6, "V0.07");
    putText(sector, kHeaderOffset + 48, 8, "20261215");
    putText(sector, kHeaderOffset + 56, 8, "CD-1/1");
    putText(sector, kHeaderOffset + 64, 32, kTitle);
    // The text fields take 16 + 16 + 10 + 6 + 8 + 8 + 32 = 96 bytes, and the numbers follow
    // directly, 4 bytes each. A changed width moves every field after it.
    const int numbers = kHeaderOffset + 96;
    putLittleEndian32(sector, numbers, kHeaderVersion);
    putLittleEndian32(sector, numbers + 4, static_cast<std::uint32_t>(audioStartSector(options)));
    putLittleEndian32(sector, numbers + 8, static_cast<std::uint32_t>(audioSectors(options)));
    putLittleEndian32(sector, numbers + 12, kSampleRate);
    putLittleEndian32(sector, numbers + 16, kLeftToneHz);
    putLittleEndian32(sector, numbers + 20, kRightToneHz);
}

QByteArray dataTrack(const Options& options) {
    QByteArray bytes;
    // The data track's length is also the audio's first sector, which is why image can simply join
    // the two.
    const int dataSectors = audioStartSector(options);
    bytes.reserve(qsizetype(dataSectors) * kSectorBytes);
    for (int sector = 0; sector < dataSectors; ++sector) {
        QByteArray data = dataSector(sector);
        if (sector == 0)
            putDiscHeader(data, options);
        bytes += data;
    }
    return bytes;
}

// Used both for the files and for the cue sheet's FILE lines, so the names agree.
QString trackFileName(const Options& options, int track) {
    return QStringLiteral("%1 (Track %2).bin").arg(options.baseName).arg(track);
}

QString msfText(int sector) {
    const Msf at = msfOf(sector);
    return QStringLiteral("%1:%2:%3")
        .arg(at.minutes, 2, 10, QLatin1Char('0'))
        .arg(at.seconds, 2, 10, QLatin1Char('0'))
        .arg(at.frames, 2, 10, QLatin1Char('0'));
}

// QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
// was. Returns an empty text on success.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
} // namespace

int audioStartSector(const Options& options) {
    // At least one sector, even if none is asked for, as the disc header needs sector 0.
    return std::max(options.dataSectors, 1);
}

QByteArray audio(const Options& options) {
    const int samples = audioSectors(options) * kSamplesPerSector;
    QByteArray bytes(qsizetype(samples) * 4, '\0');
    for (int i = 0; i < samples; ++i) {
        // Left comes first in each 4-byte pair and right 2 bytes later. The index runs on across
        // sectors, so the tone has no jumps at their borders.
        putSample(bytes, qsizetype(i) * 4, tone(kLeftToneHz, i));
        putSample(bytes, qsizetype(i) * 4 + 2, tone(kRightToneHz, i));
    }
    return bytes;
}

QByteArray image(const Options& options) {
    return dataTrack(options) + audio(options);
}

// The silence in front is what the cue sheet's INDEX 00 covers; INDEX 01 points just past it, so
// both must use kAudioGapSectors.
QByteArray audioTrackFile(const Options& options) {
    return QByteArray(qsizetype(kAudioGapSectors) * kSectorBytes, '\0') + audio(options);
}

QByteArray cueSheet(const Options& options) {
    if (options.filePerTrack) {
        QString cue = QStringLiteral("FILE \"%1\" BINARY\n"
                                     "  TRACK 01 MODE1/2352\n"
                                     "    INDEX 01 00:00:00\n")
                          .arg(trackFileName(options, 1));
        if (audioSectors(options) > 0)
            cue += QStringLiteral("FILE \"%1\" BINARY\n"
                                  "  TRACK 02 AUDIO\n"
                                  "    INDEX 00 00:00:00\n"
                                  "    INDEX 01 %2\n")
                       .arg(trackFileName(options, 2), msfText(kAudioGapSectors));
        return cue.toUtf8();
    }
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n"
                                 "  TRACK 01 MODE1/2352\n"
                                 "    INDEX 01 00:00:00\n")
                      .arg(options.baseName);
    // Index times count from the start of the file named above: with 300 data sectors the audio
    // starts at 00:04:00.
    if (audioSectors(options) > 0)
        cue += QStringLiteral("  TRACK 02 AUDIO\n"
                              "    INDEX 01 %1\n")
                   .arg(msfText(audioStartSector(options)));
    return cue.toUtf8();
}

Files write(const QString& folder, const Options& options) {
    const QDir dir(folder);
    Files files;
    files.cue = dir.filePath(options.baseName + QLatin1String(".cue"));
    // Succeeds as well when the folder already exists.
    if (!QDir().mkpath(folder)) {
        files.error = QStringLiteral("cannot create the folder %1").arg(folder);
        return files;
    }
    if (options.filePerTrack) {
        files.bin = dir.filePath(trackFileName(options, 1));
        files.error = writeFile(files.bin, dataTrack(options));
        // The audio file is tried only after the data file was written, so the first error is the
        // one reported.
        if (files.ok() && audioSectors(options) > 0) {
            files.audioBin = dir.filePath(trackFileName(options, 2));
            files.error = writeFile(files.audioBin, audioTrackFile(options));
        }
    } else {
        files.bin = dir.filePath(options.baseName + QLatin1String(".bin"));
        files.error = writeFile(files.bin, image(options));
    }
    // Written last, so that no new cue sheet refers to a track file that could not be written.
    if (files.ok())
        files.error = writeFile(files.cue, cueSheet(options));
    return files;
}

} // namespace SampleDisc
