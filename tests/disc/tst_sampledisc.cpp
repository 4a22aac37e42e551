/*
 * Checks the generated sample disc from its bytes up to the files on disk. The first tests look at
 * the image, cue sheet and audio in memory: sector headers, sizes, track positions and the pitch
 * of the tones. The later ones write the disc to a temporary folder, as one image or as one file
 * for each track, and compare what is read back with the same in-memory functions. The last
 * compares the copy in the program folder with freshly generated content. The tests share no
 * state, and each sets only the options it needs, so the rest rely on the defaults.
 */
#include "sample-disc/SampleDisc.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

namespace {
// Reads one 16-bit sample, low byte first, from interleaved stereo: four bytes a frame, so frame
// 1, channel 1 starts at byte 6. The casts to uint8_t keep a byte of 0x80 or more from being
// sign-extended and spoiling the other half. The bytes 40 1F give 0x1F40, which is 8000.
std::int16_t sampleAt(const QByteArray& pcm, qsizetype frame, int channel) {
    const qsizetype at = frame * 4 + channel * 2;
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[at]) |
                                     static_cast<std::uint8_t>(pcm[at + 1]) << 8);
}

// Sign changes over one second of a channel: twice its frequency.
int signChangesInFirstSecond(const QByteArray& pcm, int channel) {
    int changes = 0;
    // Starts at 1 because each frame is compared with the one before it. Zero counts as positive.
    // The audio must hold at least kSampleRate frames, as there is no check of its length.
    for (qsizetype frame = 1; frame < SampleDisc::kSampleRate; ++frame)
        if ((sampleAt(pcm, frame - 1, channel) < 0) != (sampleAt(pcm, frame, channel) < 0))
            ++changes;
    return changes;
}

// A file that can't be opened gives an empty array, so a comparison with expected content that
// isn't empty fails without a separate check.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class SampleDiscTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstSectorStartsLikeAModeOneSector();
    void layout_data();
    void layout();
    void audioIsTheTwoTones();
    void writesTheImageAndItsCue();
    void writesOneBinATrack();
    void theBuildPutsTheSampleDiscInTheProgramFolder();
};

void SampleDiscTest::firstSectorStartsLikeAModeOneSector() {
    const QByteArray bin = SampleDisc::image();
    // The 12 sync bytes that open a raw data sector; the four header bytes follow at 12 and the
    // user data at 16.
    const QByteArray sync = QByteArray::fromHex("00ffffffffffffffffffff00");
    QCOMPARE(bin.left(12), sync);
    // 00:02:00 in BCD, mode 1.
    QCOMPARE(bin.mid(12, 4), QByteArray::fromHex("00020001"));
    // The system area: the disc's identification, then its title.
    QCOMPARE(bin.mid(16, 16), QByteArray("PALVO DISCSYSTEM"));
    // The title is at byte 64 of the user data (16 + 64 = 80), in a field of 32 bytes. Its 17
    // characters are filled up with 15 spaces.
    QCOMPARE(bin.mid(80, 32), QByteArray("PALVO SAMPLE DISC").leftJustified(32, ' '));
    // The second sector's header counts on: 00:02:01.
    QCOMPARE(bin.mid(2352, 12), sync);
    QCOMPARE(bin.mid(2352 + 12, 4), QByteArray::fromHex("00020101"));
}

void SampleDiscTest::layout_data() {
    QTest::addColumn<int>("dataSectors");
    QTest::addColumn<bool>("withAudio");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QByteArray>("cue");

    // An INDEX is minutes, seconds and sectors, with 75 sectors to a second. The audio starts
    // after 150 data sectors, which is 00:02:00.
    QTest::newRow("default") << 150 << true << 4
                             << QByteArray("FILE \"x.bin\" BINARY\n"
                                           "  TRACK 01 MODE1/2352\n"
                                           "    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n"
                                           "    INDEX 01 00:02:00\n");
    // Covers a position with all three parts at work: 4567 sectors are 60 × 75 = 4500, one minute,
    // and 67 left over, so 01:00:67.
    QTest::newRow("long data track") << 4567 << true << 1
                                     << QByteArray("FILE \"x.bin\" BINARY\n"
                                                   "  TRACK 01 MODE1/2352\n"
                                                   "    INDEX 01 00:00:00\n"
                                                   "  TRACK 02 AUDIO\n"
                                                   "    INDEX 01 01:00:67\n");
    // The four seconds must have no effect without an audio track: the sheet ends after track 1
    // and the audio is empty.
    QTest::newRow("data only") << 150 << false << 4
                               << QByteArray("FILE \"x.bin\" BINARY\n"
                                             "  TRACK 01 MODE1/2352\n"
                                             "    INDEX 01 00:00:00\n");
}

void SampleDiscTest::layout() {
    QFETCH(int, dataSectors);
    QFETCH(bool, withAudio);
    QFETCH(int, seconds);
    QFETCH(QByteArray, cue);
    SampleDisc::Options options;
    options.baseName = QStringLiteral("x");
    options.dataSectors = dataSectors;
    options.withAudioTrack = withAudio;
    options.audioSeconds = seconds;

    // One second is 75 sectors of 2352 bytes, or 176,400 bytes, the same as 44,100 frames of four
    // bytes. The default row gives 705,600.
    const qsizetype audioBytes = withAudio ? qsizetype(seconds) * 75 * 2352 : 0;
    QCOMPARE(SampleDisc::cueSheet(options), cue);
    QCOMPARE(SampleDisc::audio(options).size(), audioBytes);
    const QByteArray bin = SampleDisc::image(options);
    QCOMPARE(bin.size(), qsizetype(dataSectors) * 2352 + audioBytes);
    // The audio follows the last data sector directly, with no gap between, which is what the
    // INDEX of track 2 relies on.
    QCOMPARE(bin.mid(qsizetype(dataSectors) * 2352), SampleDisc::audio(options));
}

void SampleDiscTest::audioIsTheTwoTones() {
    const QByteArray pcm = SampleDisc::audio();
    QCOMPARE(pcm.size(), qsizetype(4 * 44100 * 4));
    // Loud from the first frame on, so that a recording shows where the track begins.
    QVERIFY(sampleAt(pcm, 0, 0) > 8000);
    QVERIFY(sampleAt(pcm, 0, 1) > 8000);
    // A tone changes sign twice in each cycle, so 440 Hz gives 880 changes on channel 0 and 660 Hz
    // gives 1320 on channel 1. Different pitches also reveal swapped channels.
    QCOMPARE(signChangesInFirstSecond(pcm, 0), 2 * 440);
    QCOMPARE(signChangesInFirstSecond(pcm, 1), 2 * 660);
}

void SampleDiscTest::writesTheImageAndItsCue() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    SampleDisc::Options options;
    options.baseName = QStringLiteral("disc");
    // Neither of the two levels exists yet, so write has to create the whole path.
    const QString folder = temp.filePath(QStringLiteral("new/folder"));

    const SampleDisc::Files files = SampleDisc::write(folder, options);
    QVERIFY2(files.ok(), qPrintable(files.error));
    QCOMPARE(files.bin, folder + QStringLiteral("/disc.bin"));
    QCOMPARE(files.cue, folder + QStringLiteral("/disc.cue"));
    QCOMPARE(readAll(files.bin), SampleDisc::image(options));
    QCOMPARE(readAll(files.cue), SampleDisc::cueSheet(options));

    // A regular file stands where a folder would be needed. Nothing can be created below it, so
    // write must report the failure through ok().
    QFile blocker(temp.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!SampleDisc::write(blocker.fileName() + QStringLiteral("/sub"), options).ok());
}

void SampleDiscTest::writesOneBinATrack() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    SampleDisc::Options options;
    // The base name is left at its default, which is where "palvo-sample" in the expected names
    // comes from.
    options.filePerTrack = true;

    const SampleDisc::Files files = SampleDisc::write(temp.path(), options);
    QVERIFY2(files.ok(), qPrintable(files.error));
    QCOMPARE(files.bin, temp.filePath(QStringLiteral("palvo-sample (Track 1).bin")));
    QCOMPARE(files.audioBin, temp.filePath(QStringLiteral("palvo-sample (Track 2).bin")));
    QCOMPARE(readAll(files.cue), QByteArray("FILE \"palvo-sample (Track 1).bin\" BINARY\n"
                                            "  TRACK 01 MODE1/2352\n"
                                            "    INDEX 01 00:00:00\n"
                                            "FILE \"palvo-sample (Track 2).bin\" BINARY\n"
                                            "  TRACK 02 AUDIO\n"
                                            "    INDEX 00 00:00:00\n"
                                            "    INDEX 01 00:02:00\n"));
    // The first 150 sectors of the single image are its data track, which must be the same bytes
    // when it has a file of its own.
    const QByteArray data = SampleDisc::image(options).left(150 * 2352);
    QCOMPARE(readAll(files.bin), data);
    // The audio track's file starts with its gap of silence.
    const QByteArray audio = readAll(files.audioBin);
    // The gap is 150 sectors, two seconds, matching INDEX 00 at 00:00:00 and INDEX 01 at 00:02:00
    // in the sheet. Both positions count from the start of this file, not of the disc.
    QCOMPARE(audio, QByteArray(150 * 2352, '\0') + SampleDisc::audio(options));
}

void SampleDiscTest::theBuildPutsTheSampleDiscInTheProgramFolder() {
    const QString folder = TestSupport::programDir() + QStringLiteral("/sample-disc/");
    // These options have to match those the disc in the program folder was made with; a changed
    // default shows up here until that disc is made again.
    SampleDisc::Options shipped;
    shipped.filePerTrack = true;
    const QByteArray data = readAll(folder + QStringLiteral("palvo-sample (Track 1).bin"));
    const QByteArray audio = readAll(folder + QStringLiteral("palvo-sample (Track 2).bin"));
    QVERIFY(data == SampleDisc::image(shipped).left(data.size()));
    QVERIFY(audio == SampleDisc::audioTrackFile(shipped));
    QCOMPARE(readAll(folder + QStringLiteral("palvo-sample.cue")), SampleDisc::cueSheet(shipped));
    // The list must match exactly, so a leftover file fails as well as a missing one. In name
    // order the space of "(Track 1)" comes before the dot of ".cue".
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"palvo-sample (Track 1).bin", "palvo-sample (Track 2).bin", "palvo-sample.cue"}));
    // Keeps the disc small: 352,800 bytes of data, the same again for the gap and 705,600 of tones
    // make 1,411,200, below the limit of 2,097,152.
    QVERIFY(data.size() + audio.size() < 2 * 1024 * 1024);
}

QTEST_GUILESS_MAIN(SampleDiscTest)
#include "tst_sampledisc.moc"
