// What a disc image plays, read from its track files as the device's reader thread reads them:
// raw files in either byte order, sound files decoded at their level, gaps, files that fail part
// way, and what opening a track costs.

#include "cdaudio/playback/PcmRing.h"
#include "cdaudio/sources/ImageAudio.h"
#include "cdaudio/sources/SpanReader.h"
#include "support/CdAudioMessages.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sndfile.h>

#include <sys/stat.h>

#include <cmath>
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

// Sixteen-bit stereo, a second of it: a sine of 441 Hz at amplitude (of full scale) on the left,
// one of 882 Hz at half of it on the right, so that the level of each channel shows.
std::vector<qint16> sine(double amplitude) {
    std::vector<qint16> samples;
    for (int frame = 0; frame < 75 * kSectorFrames; ++frame) {
        const double t = 2 * M_PI * 441 * frame / 44100.0;
        samples.push_back(qint16(std::lrint(amplitude * 32768 * std::sin(t))));
        samples.push_back(qint16(std::lrint(amplitude / 2 * 32768 * std::sin(2 * t))));
    }
    return samples;
}

QByteArray pcmOf(const std::vector<qint16>& samples, int gain = 1) {
    QByteArray bytes(qsizetype(samples.size()) * 2, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<qint16>(qint16(std::clamp(samples[i] * gain, -32768, 32767)), bytes.data() + i * 2);
    return bytes;
}

// The samples as sox converts them, with its options for the file it writes.
bool writeWithSox(const QString& path, const std::vector<qint16>& samples, const QStringList& options) {
    const QString raw = path + QStringLiteral(".raw");
    if (!writeRaw(raw, pcmOf(samples)))
        return false;
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              QStringList{"-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", "-L", raw} +
                  options + QStringList{path});
    return sox.waitForFinished(30000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0;
}

// The samples times gain as floats, in a file of the given libsndfile format, as libsndfile writes
// them: its MP3 writer takes only floats at their level.
bool writeFloats(const QString& path, const std::vector<qint16>& samples, int format, int gain,
                 int rate = 44100) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> fractions;
    for (const qint16 sample : samples)
        fractions.push_back(float(sample) * float(gain) / 32768);
    const sf_count_t frames = sf_count_t(samples.size() / 2);
    const bool written = sf_writef_float(file, fractions.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// The root mean square of one channel of 16-bit little-endian stereo.
double levelOf(const QByteArray& pcm, int channel) {
    double sum = 0;
    const qsizetype frames = pcm.size() / 4;
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const double sample = qFromLittleEndian<qint16>(pcm.constData() + frame * 4 + channel * 2);
        sum += sample * sample;
    }
    return frames ? std::sqrt(sum / double(frames)) : 0;
}

// What this thread has read from files so far, in bytes.
qint64 bytesReadByThisThread() {
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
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
    void playsAtTheLevelWritten_data();
    void playsAtTheLevelWritten();
    void openingATrackReadsItsHeaderAlone();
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
    // Each gap command as the disc has it, to the sample.
    QTest::newRow("PREGAP, INDEX 00 and POSTGAP")
        << QByteArray(
               "FILE \"all.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    POSTGAP 00:00:03\n"
               "  TRACK 02 AUDIO\n    PREGAP 00:00:02\n    INDEX 00 00:00:08\n    INDEX 01 00:00:10\n"
               "    POSTGAP 00:00:04\n")
        << QStringList{"all.bin:le:1:20"}
        << QStringList{"1:0:8", "silence:3", "silence:2", "1:8:12", "silence:4"} << "";
    // Sheets that some rippers save in UTF-16, with its byte-order mark.
    const QByteArray twoFiles = trackFile("FILE \"\xC3\xA9t\xC3\xA9.bin\" BINARY", nullptr, "00:00:00") +
                                trackFile("FILE \"two.bin\" MOTOROLA", "00:00:00", "00:00:02", 2);
    const QStringList twoFilesMade{"\u00E9t\u00E9.bin:le:1:4", "two.bin:be:2:6"};
    const auto encoded = [](const QByteArray& text, QStringEncoder::Encoding encoding) -> QByteArray {
        return QStringEncoder(encoding, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(text));
    };
    QTest::newRow("UTF-16 LE sheet") << encoded(twoFiles, QStringEncoder::Utf16LE) << twoFilesMade
                                     << QStringList{"1:0:4", "2:0:6"} << "";
    QTest::newRow("UTF-16 BE sheet, CR LF")
        << encoded(QByteArray(twoFiles).replace("\n", "\r\n"), QStringEncoder::Utf16BE) << twoFilesMade
        << QStringList{"1:0:4", "2:0:6"} << "";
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
    const QStringList warnings = m_messages->warnings();
    QVERIFY2(warnings.size() == (warning.isEmpty() ? 0 : 1) &&
                 (warning.isEmpty() || warnings[0].contains(warning)),
             qPrintable(warnings.join(QLatin1Char('\n'))));
}

void ImageAudioTest::playsAtTheLevelWritten_data() {
    QTest::addColumn<QString>("file");
    // sox's options for the file it writes; "float" or "float WAVE_FORMAT_EXTENSIBLE" for a
    // float WAVE that libsndfile writes, of the samples times gain, "MP3" and "Opus" (at 48 kHz)
    // for files that libsndfile encodes.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<int>("gain");
    // "as written": the 16-bit samples written, bit for bit; "at its level": within a tenth of
    // their level on each channel; "": nothing, with the warning.
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("warning");

    // Low levels, which a player that scales a file to its peak would make loud.
    QTest::newRow("16-bit WAVE") << "t.wav" << QStringList{"-b", "16"} << 0.01 << 1 << "as written"
                                 << "";
    QTest::newRow("24-bit WAVE, extensible")
        << "t.wav" << QStringList{"-b", "24"} << 0.01 << 1 << "as written"
        << "";
    QTest::newRow("float WAVE, extensible")
        << "t.wav" << QStringList{"float WAVE_FORMAT_EXTENSIBLE"} << 0.001 << 1 << "as written"
        << "";
    QTest::newRow("float WAVE beyond full scale")
        << "t.wav" << QStringList{"float"} << 0.75 << 2 << "as written"
        << "";
    QTest::newRow("double WAVE") << "t.wav" << QStringList{"-e", "floating-point", "-b", "64"} << 0.25 << 1
                                 << "as written"
                                 << "";
    QTest::newRow("24-bit FLAC") << "t.flac" << QStringList{"-b", "24"} << 0.01 << 1 << "as written"
                                 << "";
    QTest::newRow("Ogg Vorbis") << "t.ogg" << QStringList{} << 0.01 << 1 << "at its level"
                                << "";
    QTest::newRow("MP3") << "t.mp3" << QStringList{"MP3"} << 0.01 << 1 << "at its level"
                         << "";
    // What is refused is named, with what is played.
    QTest::newRow("u-law WAVE") << "t.wav" << QStringList{"-e", "u-law"} << 0.25 << 1 << ""
                                << "holds U-Law audio; only PCM, FLAC, Ogg Vorbis and MP3 are played";
    QTest::newRow("Ogg Opus")
        << "t.opus" << QStringList{"Opus"} << 0.25 << 1 << ""
        << "is an Ogg Opus file; only WAVE, AIFF, FLAC, Ogg Vorbis and MP3 files are played";
    QTest::newRow("IMA ADPCM WAVE") << "t.wav" << QStringList{"-e", "ima-adpcm"} << 0.25 << 1 << ""
                                    << "holds IMA ADPCM audio";
    QTest::newRow("48 kHz FLAC") << "t.flac" << QStringList{"-b", "24", "-r", "48000"} << 0.25 << 1 << ""
                                 << "is at 48000 Hz";
}

void ImageAudioTest::playsAtTheLevelWritten() {
    QFETCH(QString, file);
    QFETCH(QStringList, made);
    QFETCH(double, amplitude);
    QFETCH(int, gain);
    QFETCH(QString, heard);
    QFETCH(QString, warning);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<qint16> samples = sine(amplitude);
    const QString path = folder.filePath(file);
    if (made.value(0) == QLatin1String("float"))
        QVERIFY(writeFloats(path, samples, SF_FORMAT_WAV | SF_FORMAT_FLOAT, gain));
    else if (made.value(0) == QLatin1String("float WAVE_FORMAT_EXTENSIBLE"))
        QVERIFY(writeFloats(path, samples, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, gain));
    else if (made.value(0) == QLatin1String("MP3"))
        QVERIFY(writeFloats(path, samples, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, gain));
    else if (made.value(0) == QLatin1String("Opus"))
        QVERIFY(writeFloats(path, samples, SF_FORMAT_OGG | SF_FORMAT_OPUS, gain, 48000));
    else
        QVERIFY2(writeWithSox(path, samples, made), "sox could not write the file");
    const QString cue = folder.filePath(QStringLiteral("disc.cue"));
    QVERIFY(writeRaw(cue, trackFile("FILE \"" + file.toUtf8() + "\" WAVE", nullptr, "00:00:00")));
    m_messages->clear();

    QString whyNot;
    const std::unique_ptr<DiscAudio> image = ImageAudio::open(cue, whyNot);
    QVERIFY2(image, qPrintable(whyNot));
    const QByteArray written = pcmOf(samples, gain);
    PcmRing ring(written.size() + 10 * kSectorBytes);
    const quint64 session = ring.reset();
    QVERIFY(image->play(session, ring));
    const QByteArray played = ring.take(session, ring.buffered(session));
    if (heard == QLatin1String("as written")) {
        QCOMPARE(played.size(), written.size());
        for (qsizetype at = 0; at < played.size(); at += 2)
            QVERIFY2(played.mid(at, 2) == written.mid(at, 2),
                     qPrintable(QStringLiteral("sample %1: %2, written %3")
                                    .arg(at / 2)
                                    .arg(qFromLittleEndian<qint16>(played.constData() + at))
                                    .arg(qFromLittleEndian<qint16>(written.constData() + at))));
    } else if (heard == QLatin1String("at its level")) {
        for (int channel = 0; channel < 2; ++channel) {
            const double level = levelOf(played, channel);
            const double expected = levelOf(written, channel);
            QVERIFY2(
                std::abs(level - expected) < expected / 10,
                qPrintable(
                    QStringLiteral("channel %1 at %2, written at %3").arg(channel).arg(level).arg(expected)));
        }
    } else {
        QCOMPARE(played.size(), 0);
    }
    const QStringList warnings = m_messages->warnings();
    QVERIFY2(warnings.size() == (warning.isEmpty() ? 0 : 1) &&
                 (warning.isEmpty() || warnings[0].contains(warning)),
             qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Track 5 of a single-file image of ten tracks, 53 MB of WAVE: its open reads the header, and
// the audio is read as it plays.
void ImageAudioTest::openingATrackReadsItsHeaderAlone() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("image.wav"));
    constexpr qint64 kSectors = 53 * 1000 * 1000 / kSectorBytes;
    constexpr quint32 kDataBytes = quint32(kSectors * kSectorBytes);
    QByteArray header("RIFF....WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0data....",
                      44);
    qToLittleEndian<quint32>(kDataBytes + 36, header.data() + 4);
    qToLittleEndian<quint32>(kDataBytes, header.data() + 40);
    QFile image(path);
    // Sparse: its audio is silence that takes no room.
    QVERIFY(image.open(QIODevice::WriteOnly) && image.write(header) == header.size() &&
            image.resize(header.size() + kDataBytes));
    image.close();

    const qint64 before = bytesReadByThisThread();
    QVERIFY(before >= 0);
    QString whyNot;
    const std::unique_ptr<SpanReader> reader =
        SpanReader::open({path, SampleOrder::Decoded, 4 * kSectors / 10, kSectors / 10}, whyNot);
    const qint64 read = bytesReadByThisThread() - before;
    QVERIFY2(reader, qPrintable(whyNot));
    QVERIFY2(read < 1024 * 1024, qPrintable(QStringLiteral("opening read %1 bytes").arg(read)));
    // And the track is there to play, from the span's first frame on.
    QByteArray frames(kSectorFrames * 4, '\x7f');
    QCOMPARE(reader->read(frames.data(), kSectorFrames), qint64(kSectorFrames));
    QCOMPARE(frames, QByteArray(kSectorFrames * 4, '\0'));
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
