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
constexpr int kSamplesPerSector = kSectorBytes / 4;
// Sector 0 of the image is at 00:02:00 on the disc: the two seconds before it are the lead-in pregap.
constexpr int kLeadInSectors = 2 * kSectorsPerSecond;
constexpr int kHeaderVersion = 1;
constexpr double kAmplitude = 16000.0;

struct Msf {
    int minutes;
    int seconds;
    int frames;
};

Msf msfOf(int sector) {
    return {sector / (60 * kFramesPerSecond), sector / kFramesPerSecond % 60, sector % kFramesPerSecond};
}

char bcd(int value) {
    return static_cast<char>((value / 10) << 4 | value % 10);
}

void putLittleEndian32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

void putSample(QByteArray& bytes, qsizetype at, std::int16_t sample) {
    const auto bits = static_cast<std::uint16_t>(sample);
    bytes[at] = static_cast<char>(bits & 0xff);
    bytes[at + 1] = static_cast<char>(bits >> 8);
}

// A cosine rather than a sine, so that the very first sample is already loud and a recording
// shows at once where the track begins.
std::int16_t tone(int hz, int sample) {
    const double phase = 2.0 * std::numbers::pi * hz * sample / kSampleRate;
    return static_cast<std::int16_t>(std::lround(kAmplitude * std::cos(phase)));
}

int audioSectors(const Options& options) {
    return options.withAudioTrack ? std::max(options.audioSeconds, 0) * kSectorsPerSecond : 0;
}

// A MODE1 sector with its sync pattern and header; the error-correction bytes stay zero,
// as nothing that reads the image checks them.
QByteArray dataSector(int sector) {
    QByteArray bytes(kSectorBytes, '\0');
    std::fill(bytes.begin() + 1, bytes.begin() + 11, '\xff');
    const Msf at = msfOf(sector + kLeadInSectors);
    bytes[12] = bcd(at.minutes);
    bytes[13] = bcd(at.seconds);
    bytes[14] = bcd(at.frames);
    bytes[15] = 1;
    return bytes;
}

void putDiscHeader(QByteArray& sector, const Options& options) {
    std::copy_n(kTitle, sizeof kTitle - 1, sector.begin() + kHeaderOffset);
    putLittleEndian32(sector, kHeaderOffset + 32, kHeaderVersion);
    putLittleEndian32(sector, kHeaderOffset + 36, static_cast<std::uint32_t>(audioStartSector(options)));
    putLittleEndian32(sector, kHeaderOffset + 40, static_cast<std::uint32_t>(audioSectors(options)));
    putLittleEndian32(sector, kHeaderOffset + 44, kSampleRate);
    putLittleEndian32(sector, kHeaderOffset + 48, kLeftToneHz);
    putLittleEndian32(sector, kHeaderOffset + 52, kRightToneHz);
}

QString msfText(int sector) {
    const Msf at = msfOf(sector);
    return QStringLiteral("%1:%2:%3")
        .arg(at.minutes, 2, 10, QLatin1Char('0'))
        .arg(at.seconds, 2, 10, QLatin1Char('0'))
        .arg(at.frames, 2, 10, QLatin1Char('0'));
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
} // namespace

int audioStartSector(const Options& options) {
    return std::max(options.dataSectors, 1);
}

QByteArray audio(const Options& options) {
    const int samples = audioSectors(options) * kSamplesPerSector;
    QByteArray bytes(qsizetype(samples) * 4, '\0');
    for (int i = 0; i < samples; ++i) {
        putSample(bytes, qsizetype(i) * 4, tone(kLeftToneHz, i));
        putSample(bytes, qsizetype(i) * 4 + 2, tone(kRightToneHz, i));
    }
    return bytes;
}

QByteArray image(const Options& options) {
    QByteArray bytes;
    const int dataSectors = audioStartSector(options);
    bytes.reserve(qsizetype(dataSectors + audioSectors(options)) * kSectorBytes);
    for (int sector = 0; sector < dataSectors; ++sector) {
        QByteArray data = dataSector(sector);
        if (sector == 0)
            putDiscHeader(data, options);
        bytes += data;
    }
    bytes += audio(options);
    return bytes;
}

QByteArray cueSheet(const Options& options) {
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n"
                                 "  TRACK 01 MODE1/2352\n"
                                 "    INDEX 01 00:00:00\n")
                      .arg(options.baseName);
    if (audioSectors(options) > 0)
        cue += QStringLiteral("  TRACK 02 AUDIO\n"
                              "    INDEX 01 %1\n")
                   .arg(msfText(audioStartSector(options)));
    return cue.toUtf8();
}

Files write(const QString& folder, const Options& options) {
    const QDir dir(folder);
    Files files{dir.filePath(options.baseName + QLatin1String(".bin")),
                dir.filePath(options.baseName + QLatin1String(".cue")),
                {}};
    if (!QDir().mkpath(folder)) {
        files.error = QStringLiteral("cannot create the folder %1").arg(folder);
        return files;
    }
    files.error = writeFile(files.bin, image(options));
    if (files.ok())
        files.error = writeFile(files.cue, cueSheet(options));
    return files;
}

} // namespace SampleDisc
