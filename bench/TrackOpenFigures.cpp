// The bytes read to open a track of a single-file WAVE image of 53 MB, ten tracks of it, against
// the size of the file's header: opening a track has to cost what its header costs, however
// large the file, since the audio is read as it plays.

#include "Benchmarks.h"

#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/sources/SpanReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>
#include <iostream>

namespace {
constexpr int kTracks = 10;
constexpr qint64 kSectorBytes = 2352;
constexpr qint64 kSectors = 53 * 1000 * 1000 / kSectorBytes;

// The header sox writes for CD audio: RIFF, a 16-byte fmt chunk, the data chunk's head.
QByteArray waveHeader() {
    QByteArray header("RIFF....WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0data....",
                      44);
    qToLittleEndian<quint32>(quint32(kSectors * kSectorBytes + 36), header.data() + 4);
    qToLittleEndian<quint32>(quint32(kSectors * kSectorBytes), header.data() + 40);
    return header;
}

QByteArray cueSheet() {
    QByteArray sheet("FILE \"image.wav\" WAVE\n");
    for (int track = 0; track < kTracks; ++track) {
        const qint64 sector = track * kSectors / kTracks;
        sheet += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:%4\n")
                     .arg(track + 1, 2, 10, QLatin1Char('0'))
                     .arg(sector / 75 / 60, 2, 10, QLatin1Char('0'))
                     .arg(sector / 75 % 60, 2, 10, QLatin1Char('0'))
                     .arg(sector % 75, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    }
    return sheet;
}

[[noreturn]] void fail(const QString& what) {
    std::cerr << what.toStdString() << '\n';
    std::exit(1);
}

bool write(const QString& path, const QByteArray& bytes, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.resize(size);
}

// What this thread has read from files so far, in bytes.
qint64 bytesRead() {
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read /proc/thread-self/io"));
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    fail(QStringLiteral("No rchar in /proc/thread-self/io"));
}
} // namespace

void addTrackOpenFigures(RatioTable& table) {
    QTemporaryDir folder;
    const QByteArray header = waveHeader();
    // The audio is silence, and the file sparse: what is counted is what the open asks for.
    if (!folder.isValid() ||
        !write(folder.filePath(QStringLiteral("image.wav")), header,
               header.size() + kSectors * kSectorBytes) ||
        !write(folder.filePath(QStringLiteral("image.cue")), cueSheet(), cueSheet().size()))
        fail(QStringLiteral("Cannot write the disc image"));
    const CueSheet::AudioTracks image = CueSheet::read(folder.filePath(QStringLiteral("image.cue")));
    if (image.tracks.size() != kTracks)
        fail(
            QStringLiteral("The image's sheet does not read: %1").arg(image.problems.join(QLatin1Char(';'))));

    const AudioSpan& track5 = image.tracks[4].spans.last();
    // Reading the counter is a read too: what one costs is taken off.
    const qint64 counted = bytesRead();
    const qint64 counterRead = bytesRead() - counted;
    const qint64 before = bytesRead();
    QString whyNot;
    const std::unique_ptr<SpanReader> reader = SpanReader::open(track5, whyNot);
    const qint64 read = bytesRead() - before - counterRead;
    if (!reader)
        fail(QStringLiteral("Track 5 does not open: %1").arg(whyNot));
    table.addFigures({"Bytes read to open track 5 of a 53 MB single-file WAVE image vs its header",
                      double(read), double(header.size()), "B", 10.0});
}
