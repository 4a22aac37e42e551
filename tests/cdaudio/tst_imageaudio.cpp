// What a disc image plays, read from its track files as the device's reader thread reads them:
// raw files in either byte order, sound files decoded, gaps, and files that fail part way.

#include "cdaudio/ImageAudio.h"
#include "cdaudio/PcmRing.h"
#include "support/CdAudioMessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sndfile.h>

#include <sys/stat.h>

#include <thread>

namespace {
constexpr int kSectorFrames = 588;
constexpr qsizetype kSectorBytes = 2352;

// Audio that differs in every frame and between tracks, so that a sample out of place shows.
qint16 left(int seed, qint64 frame) {
    return qint16(seed * 1000 + frame * 7);
}
qint16 right(int seed, qint64 frame) {
    return qint16(-seed * 1000 - frame * 3);
}

QByteArray pcm(int seed, qint64 firstSector, qint64 sectors) {
    QByteArray bytes(sectors * kSectorBytes, '\0');
    for (qint64 i = 0; i < sectors * kSectorFrames; ++i) {
        const qint64 frame = firstSector * kSectorFrames + i;
        qToLittleEndian<qint16>(left(seed, frame), bytes.data() + i * 4);
        qToLittleEndian<qint16>(right(seed, frame), bytes.data() + i * 4 + 2);
    }
    return bytes;
}

bool writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A sound file through libsndfile: "wav" or "flac", at a rate, with one or two channels.
bool writeSound(const QString& path, int format, int rate, int channels, int seed, qint64 sectors) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> samples;
    for (qint64 frame = 0; frame < sectors * kSectorFrames; ++frame) {
        samples.push_back(left(seed, frame));
        if (channels == 2)
            samples.push_back(right(seed, frame));
    }
    const sf_count_t frames = sf_count_t(sectors * kSectorFrames);
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// Writes a track file from its description "name:kind:seed:sectors"; kind is le, be, wav, flac,
// mono (a mono WAVE), 48k (a WAVE at 48 kHz) or junk.
bool writeTrackFile(const QString& folder, const QString& description) {
    const QStringList parts = description.split(QLatin1Char(':'));
    const QString path = folder + QLatin1Char('/') + parts[0];
    const QString kind = parts[1];
    const int seed = parts[2].toInt();
    const qint64 sectors = parts[3].toLongLong();
    if (kind == QLatin1String("le"))
        return writeRaw(path, pcm(seed, 0, sectors));
    if (kind == QLatin1String("be")) {
        QByteArray bytes = pcm(seed, 0, sectors);
        for (qsizetype at = 0; at < bytes.size(); at += 2)
            std::swap(bytes[at], bytes[at + 1]);
        return writeRaw(path, bytes);
    }
    if (kind == QLatin1String("junk"))
        return writeRaw(path, QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    if (kind == QLatin1String("wav"))
        return writeSound(path, SF_FORMAT_WAV, 44100, 2, seed, sectors);
    if (kind == QLatin1String("flac"))
        return writeSound(path, SF_FORMAT_FLAC, 44100, 2, seed, sectors);
    if (kind == QLatin1String("mono"))
        return writeSound(path, SF_FORMAT_WAV, 44100, 1, seed, sectors);
    if (kind == QLatin1String("48k"))
        return writeSound(path, SF_FORMAT_WAV, 48000, 2, seed, sectors);
    return false;
}

// What should play, from its description: "seed:first:sectors" for sectors of a track file,
// "mono:seed:first:sectors" for a mono file on both channels, "silence:sectors".
QByteArray expectedAudio(const QStringList& pieces) {
    QByteArray bytes;
    for (const QString& piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        if (parts[0] == QLatin1String("silence")) {
            bytes += QByteArray(parts[1].toLongLong() * kSectorBytes, '\0');
        } else if (parts[0] == QLatin1String("mono")) {
            QByteArray stereo = pcm(parts[1].toInt(), parts[2].toLongLong(), parts[3].toLongLong());
            for (qsizetype at = 0; at < stereo.size(); at += 4) {
                stereo[at + 2] = stereo[at];
                stereo[at + 3] = stereo[at + 1];
            }
            bytes += stereo;
        } else {
            bytes += pcm(parts[0].toInt(), parts[1].toLongLong(), parts[2].toLongLong());
        }
    }
    return bytes;
}

QByteArray trackFile(const char* line, const char* index0, const char* index1, int number = 1) {
    QByteArray track =
        QByteArray(line) + "\n  TRACK " + QByteArray::number(number).rightJustified(2, '0') + " AUDIO\n";
    if (index0)
        track += "    INDEX 00 " + QByteArray(index0) + "\n";
    return track + "    INDEX 01 " + QByteArray(index1) + "\n";
}

const QByteArray dataTrack =
    "FILE \"disc (Track 1).bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
} // namespace

class ImageAudioTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void plays_data();
    void plays();
    void anAbandonedPlayStops();
    void aTrackFileSwappedForAPipe();

private:
    std::unique_ptr<CdAudioMessages> m_messages;
};

void ImageAudioTest::initTestCase() {
    m_messages = std::make_unique<CdAudioMessages>();
}

void ImageAudioTest::plays_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("warning");

    const QStringList redumpFiles{"disc (Track 1).bin:le:0:10", "disc (Track 2).bin:le:2:12",
                                  "disc (Track 3).bin:le:3:8"};
    // The first audio track starts at its INDEX 01; the second brings its gap from INDEX 00.
    QTest::newRow("one BIN a track")
        << dataTrack + trackFile("FILE \"disc (Track 2).bin\" BINARY", "00:00:00", "00:00:02", 2) +
               trackFile("FILE \"disc (Track 3).bin\" BINARY", "00:00:00", "00:00:02", 3)
        << redumpFiles << QStringList{"2:2:10", "3:0:8"} << "";
    QTest::newRow("one BIN for all") << QByteArray("FILE \"all.bin\" BINARY\n  TRACK 01 MODE1/2352\n"
                                                   "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                                                   "    INDEX 00 00:00:04\n    INDEX 01 00:00:06\n"
                                                   "  TRACK 03 AUDIO\n    INDEX 00 00:00:10\n"
                                                   "    INDEX 01 00:00:12\n")
                                     << QStringList{"all.bin:le:1:20"} << QStringList{"1:6:14"} << "";
    QTest::newRow("MOTOROLA") << trackFile("FILE \"t.bin\" MOTOROLA", nullptr, "00:00:00")
                              << QStringList{"t.bin:be:4:9"} << QStringList{"4:0:9"} << "";
    QTest::newRow("WAVE and FLAC with a PREGAP")
        << trackFile("FILE \"one.wav\" WAVE", nullptr, "00:00:01") +
               "FILE \"two.flac\" WAVE\n  TRACK 02 AUDIO\n    PREGAP 00:00:05\n    INDEX 01 00:00:00\n"
        << QStringList{"one.wav:wav:5:8", "two.flac:flac:6:7"} << QStringList{"5:1:7", "silence:5", "6:0:7"}
        << "";
    QTest::newRow("mono WAVE") << trackFile("FILE \"m.wav\" WAVE", nullptr, "00:00:00")
                               << QStringList{"m.wav:mono:7:6"} << QStringList{"mono:7:0:6"} << "";

    // A file that fails leaves out its track, or the rest of it, and the next track plays.
    QTest::newRow("48 kHz") << trackFile("FILE \"hi.wav\" WAVE", nullptr, "00:00:00") +
                                   trackFile("FILE \"t.bin\" BINARY", nullptr, "00:00:00", 2)
                            << QStringList{"hi.wav:48k:1:5", "t.bin:le:2:3"} << QStringList{"2:0:3"}
                            << "is at 48000 Hz";
    QTest::newRow("undecodable") << trackFile("FILE \"bad.wav\" WAVE", nullptr, "00:00:00") +
                                        trackFile("FILE \"t.bin\" BINARY", nullptr, "00:00:00", 2)
                                 << QStringList{"bad.wav:junk:0:0", "t.bin:le:2:3"} << QStringList{"2:0:3"}
                                 << "Cannot decode";
    QTest::newRow("shorter than the sheet says")
        << QByteArray("FILE \"all.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n    INDEX 01 00:00:30\n")
        << QStringList{"all.bin:le:1:20"} << QStringList{"1:0:20"}
        << "ends 10 sectors before the cue sheet says";
    QTest::newRow("gap beyond the end")
        << trackFile("FILE \"t.wav\" WAVE", nullptr, "00:00:10") << QStringList{"t.wav:wav:1:5"}
        << QStringList{} << "ends before sector 10";
}

void ImageAudioTest::plays() {
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& file : files)
        QVERIFY2(writeTrackFile(folder.path(), file), qPrintable(file));
    const QString cue = folder.filePath(QStringLiteral("disc.cue"));
    QVERIFY(writeRaw(cue, sheet));
    m_messages->clear();

    QString whyNot;
    const std::unique_ptr<DiscAudio> image = ImageAudio::open(cue, whyNot);
    const QByteArray audio = expectedAudio(expected);
    PcmRing ring(audio.size() + kSectorBytes);
    const quint64 session = ring.reset();
    if (audio.isEmpty()) {
        QVERIFY(!image || (image->play(session, ring), ring.buffered(session) == 0));
    } else {
        QVERIFY2(image, qPrintable(whyNot));
        QVERIFY(image->play(session, ring));
        const QByteArray played = ring.take(session, ring.buffered(session));
        QCOMPARE(played.size(), audio.size());
        QVERIFY(played == audio);
    }
    const QString warnings = m_messages->warnings().join(QLatin1Char('\n'));
    QVERIFY2(warning.isEmpty() ? warnings.isEmpty() : warnings.contains(warning), qPrintable(warnings));
}

void ImageAudioTest::anAbandonedPlayStops() {
    QTemporaryDir folder;
    QVERIFY(writeTrackFile(folder.path(), QStringLiteral("t.bin:le:1:300")));
    const QString cue = folder.filePath(QStringLiteral("disc.cue"));
    QVERIFY(writeRaw(cue, trackFile("FILE \"t.bin\" BINARY", nullptr, "00:00:00")));
    QString whyNot;
    const std::unique_ptr<DiscAudio> image = ImageAudio::open(cue, whyNot);
    QVERIFY2(image, qPrintable(whyNot));
    // A ring of one second: the reader waits for room, and stops once the session is abandoned.
    PcmRing ring(75 * kSectorBytes);
    const quint64 session = ring.reset();
    bool played = true;
    std::thread reader([&] { played = image->play(session, ring); });
    QTRY_COMPARE(ring.buffered(session), 75 * kSectorBytes);
    ring.reset();
    reader.join();
    QVERIFY(!played);
}

// Between the Open, which read the sheet, and the Play, a track file becomes a named pipe: its
// track is left out with the reason, at once, and the next track plays.
void ImageAudioTest::aTrackFileSwappedForAPipe() {
    QTemporaryDir folder;
    QVERIFY(writeTrackFile(folder.path(), QStringLiteral("a.bin:le:1:5")));
    QVERIFY(writeTrackFile(folder.path(), QStringLiteral("b.bin:le:2:3")));
    const QString cue = folder.filePath(QStringLiteral("disc.cue"));
    QVERIFY(writeRaw(cue, trackFile("FILE \"a.bin\" BINARY", nullptr, "00:00:00") +
                              trackFile("FILE \"b.bin\" BINARY", nullptr, "00:00:00", 2)));
    QString whyNot;
    const std::unique_ptr<DiscAudio> image = ImageAudio::open(cue, whyNot);
    QVERIFY2(image, qPrintable(whyNot));
    const QString swapped = folder.filePath(QStringLiteral("a.bin"));
    QVERIFY(QFile::remove(swapped));
    QCOMPARE(::mkfifo(QFile::encodeName(swapped).constData(), 0600), 0);
    m_messages->clear();

    PcmRing ring(10 * kSectorBytes);
    const quint64 session = ring.reset();
    QVERIFY(image->play(session, ring));
    QVERIFY(ring.take(session, ring.buffered(session)) == expectedAudio({QStringLiteral("2:0:3")}));
    QVERIFY2(m_messages->contains(QStringLiteral("a.bin is not a regular file")),
             qPrintable(m_messages->warnings().join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(ImageAudioTest)
#include "tst_imageaudio.moc"
