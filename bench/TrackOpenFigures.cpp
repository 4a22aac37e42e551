// The bytes read to open a track of a single-file WAVE image of 53 MB, ten tracks of it, against
// the size of the file's header: opening a track has to cost what its header costs, however
// large the file, since the audio is read as it plays. And what an MP3 costs, whose decoder finds
// a point in the file by decoding all of it before that point: a track at 4:59 of a five-minute
// file against one at 0:00.

#include "Benchmarks.h"

#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/sources/SpanReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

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

// Five minutes of a quiet tone as an MP3, as libsndfile writes one: from floats, since its MP3
// writer takes 16-bit samples as full scale.
void writeMp3(const QString& path) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        fail(QStringLiteral("Cannot write an MP3: %1").arg(QString::fromUtf8(sf_strerror(nullptr))));
    std::vector<float> second(2 * 44100);
    for (int frame = 0; frame < 44100; ++frame)
        second[2 * frame] = second[2 * frame + 1] = float(0.1 * std::sin(2 * M_PI * 441 * frame / 44100.0));
    bool written = true;
    for (int seconds = 0; seconds < 5 * 60; ++seconds)
        written = written && sf_writef_float(file, second.data(), 44100) == 44100;
    if (sf_close(file) != 0 || !written)
        fail(QStringLiteral("Cannot write an MP3"));
}

// The bytes this thread reads to open a second of the file from a sector on.
qint64 bytesToOpen(const QString& path, qint64 firstSector) {
    // Reading the counter is a read too: what one costs is taken off.
    const qint64 counted = bytesRead();
    const qint64 counterRead = bytesRead() - counted;
    const qint64 before = bytesRead();
    QString whyNot;
    const std::unique_ptr<SpanReader> reader =
        SpanReader::open({path, SampleOrder::Decoded, firstSector, 75}, whyNot);
    const qint64 read = bytesRead() - before - counterRead;
    if (!reader)
        fail(QStringLiteral("The MP3 does not open at sector %1: %2").arg(firstSector).arg(whyNot));
    return read;
}

void addMp3Figures(RatioTable& table) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("album.mp3"));
    if (!folder.isValid())
        fail(QStringLiteral("Cannot make a folder for the MP3"));
    writeMp3(path);
    const qint64 atStart = bytesToOpen(path, 0);
    const qint64 atEnd = bytesToOpen(path, (4 * 60 + 59) * 75);
    table.addFigures({"Bytes read to open an MP3 track at 4:59 vs one at 0:00", double(atEnd),
                      double(atStart), "B", 1000.0});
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
    addMp3Figures(table);
}
