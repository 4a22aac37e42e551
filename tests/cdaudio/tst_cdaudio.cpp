#include "cdaudio/output/AudioPlayback.h"
#include "cdaudio/playback/CdAudioPlayer.h"
#include "cdaudio/playback/PcmRing.h"
#include "cdaudio/playback/SharedAudioOutput.h"
#include "cdaudio/sources/CdDrive.h"
#include "cdaudio/sources/DefaultCdDrive.h"
#include "cdaudio/sources/DriveAudio.h"
#include "disc/MMControl.h"
#include "files/ThreadsLeftBehind.h"
#include "sample-disc/SampleDisc.h"
#include "support/CdAudioMessages.h"
#include "support/DeviceCommands.h"
#include "support/FakeDrive.h"
#include "support/FixedSourceDevice.h"
#include "support/SlowCue.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

// The CD audio device on generated disc images, on a missing drive and with no sound server
// to play on. Playing into a sound server is in tst_cdaudio_playback.
namespace {

QString describe(const QList<CdTrack>& tracks) {
    QStringList parts;
    for (const CdTrack& track : tracks)
        parts.append(QStringLiteral("%1:%2:%3-%4")
                         .arg(track.number)
                         .arg(track.audio ? QStringLiteral("audio") : QStringLiteral("data"))
                         .arg(track.firstSector)
                         .arg(track.endSector));
    return parts.join(QLatin1Char(' '));
}

QByteArray cueWith(const QByteArray& tracks) {
    return "FILE \"disc.bin\" BINARY\n" + tracks;
}

using TestSupport::threads;
} // namespace

class CdAudioTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tableOfContents_data();
    void tableOfContents();
    void readsTheAudioExactlyAsStored();
    void driveReads_data();
    void driveReads();
    void opensNothingWithoutADisc_data();
    void opensNothingWithoutADisc();
    void startsNothingBeforeTheFirstOpen();
    void leavesASlowDriveBehindAtOnce();
    void aStuckReaderIsWaitedForOnlySoLong();
    void anOpenToldToQuitTakesNoFurtherStep_data();
    void anOpenToldToQuitTakesNoFurtherStep();
    void everyCommandReturnsAtOnce_data();
    void everyCommandReturnsAtOnce();
    void tellsWhatWentWrong_data();
    void tellsWhatWentWrong();
    void aPlayThatCannotBeHeardStopsReading_data();
    void aPlayThatCannotBeHeardStopsReading();

private:
    QString writeDisc(const QByteArray& cue, const SampleDisc::Options& options = {});
    QString source(const QString& kind);
    void waitForTheOpen(const QString& kind);
    int threadsAtRest() const;

    QTemporaryDir m_temp;
    QTemporaryDir m_noServer;
    std::unique_ptr<CdAudioMessages> m_messages;
    // The disc of the "slow disc" source last made, which answers once released.
    std::unique_ptr<SlowCue> m_slowCue;
    int m_threadsAtStart = 0;
};

void CdAudioTest::initTestCase() {
    QVERIFY(m_temp.isValid());
    // No sound server here: a socket that does not exist, and no user server to fall back to.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_noServer.path()));
    qputenv("PULSE_SERVER", QFile::encodeName(m_noServer.filePath(QStringLiteral("no-server"))));
    m_messages = std::make_unique<CdAudioMessages>();
    m_threadsAtStart = threads();
}

// The threads running once those an earlier function left to end by themselves have ended (or
// after a while, when one stays), so that a count compared with it is this function's own.
int CdAudioTest::threadsAtRest() const {
    static_cast<void>(QTest::qWaitFor([this] { return threads() <= m_threadsAtStart; }, 10000));
    return threads();
}

// As the program ends: every reader thread that a slow disc held has ended by now.
void CdAudioTest::cleanupTestCase() {
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::seconds(5)));
}

QString CdAudioTest::writeDisc(const QByteArray& cue, const SampleDisc::Options& options) {
    static int discs = 0;
    const QString folder = m_temp.filePath(QString::number(++discs));
    SampleDisc::Options named = options;
    named.baseName = QStringLiteral("disc");
    const SampleDisc::Files files = SampleDisc::write(folder, named);
    if (!files.ok())
        return {};
    QFile file(files.cue);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(cue.isEmpty() ? SampleDisc::cueSheet(named) : cue);
    return files.cue;
}

void CdAudioTest::tableOfContents_data() {
    QTest::addColumn<QByteArray>("cue");
    QTest::addColumn<bool>("withAudio");
    QTest::addColumn<QString>("tracks");

    QTest::newRow("sample disc") << QByteArray() << true << "1:data:0-150 2:audio:150-450";
    QTest::newRow("data only") << QByteArray() << false << "1:data:0-150";
    QTest::newRow("two audio tracks") << cueWith("TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                                                 "TRACK 02 AUDIO\nINDEX 01 00:02:00\n"
                                                 "TRACK 03 AUDIO\nINDEX 01 00:04:00\n")
                                      << true << "1:data:0-150 2:audio:150-300 3:audio:300-450";
    // The two seconds in front of a data track are not the audio track's music.
    QTest::newRow("data after audio") << cueWith("TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                                                 "TRACK 02 AUDIO\nINDEX 01 00:02:00\n"
                                                 "TRACK 03 MODE1/2352\nINDEX 01 00:05:00\n")
                                      << true << "1:data:0-150 2:audio:150-225 3:data:375-450";
}

void CdAudioTest::tableOfContents() {
    QFETCH(QByteArray, cue);
    QFETCH(bool, withAudio);
    QFETCH(QString, tracks);
    SampleDisc::Options options;
    options.withAudioTrack = withAudio;
    const QString path = writeDisc(cue, options);
    QVERIFY(!path.isEmpty());

    QString whyNot;
    const std::unique_ptr<CdDrive> drive = CdDrive::open(path, whyNot);
    QVERIFY2(drive, qPrintable(whyNot));
    QCOMPARE(describe(drive->tracks()), tracks);
}

void CdAudioTest::readsTheAudioExactlyAsStored() {
    // Two audio tracks over the sample's tone: read one after the other they give the tone.
    const QString path = writeDisc(cueWith("TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                                           "TRACK 02 AUDIO\nINDEX 01 00:02:00\n"
                                           "TRACK 03 AUDIO\nINDEX 01 00:04:00\n"));
    QString whyNot;
    const std::unique_ptr<CdDrive> drive = CdDrive::open(path, whyNot);
    QVERIFY2(drive, qPrintable(whyNot));

    QByteArray pcm;
    QByteArray block(25 * CdDrive::kSectorBytes, '\0');
    for (const CdTrack& track : drive->audioTracks()) {
        for (int sector = track.firstSector; sector < track.endSector; sector += 25) {
            const int count = std::min(25, track.endSector - sector);
            QVERIFY2(drive->readAudio(sector, count, block.data()), qPrintable(QString::number(sector)));
            pcm.append(block.constData(), qsizetype(count) * CdDrive::kSectorBytes);
        }
    }
    QCOMPARE(pcm.size(), SampleDisc::audio().size());
    QVERIFY(pcm == SampleDisc::audio());
    QVERIFY(!drive->readAudio(450, 1, block.data()));
}

void CdAudioTest::driveReads_data() {
    QTest::addColumn<QList<int>>("failOnce");
    QTest::addColumn<QList<int>>("unreadable");
    QTest::addColumn<int>("playedBlocks");

    // Two tracks of 30 and 3 blocks of a third of a second; -1 plays them all.
    QList<int> everyBlock;
    for (int block = 0; block < 33; ++block)
        everyBlock.append(block);
    QTest::newRow("every block read at the second try") << everyBlock << QList<int>{} << -1;
    // More than a second in all, on both tracks, but never a second in a row.
    QTest::newRow("bad blocks here and there") << QList<int>{} << QList<int>{2, 6, 10, 14, 31} << -1;
    // After two blocks of silence the third would make a second: playing stops.
    QTest::newRow("a second in a row unreadable") << QList<int>{} << QList<int>{4, 5, 6} << 6;
}

void CdAudioTest::driveReads() {
    QFETCH(QList<int>, failOnce);
    QFETCH(QList<int>, unreadable);
    QFETCH(int, playedBlocks);
    constexpr int kBlock = 25;
    auto control = std::make_shared<FakeDrive::Control>();
    for (const int block : failOnce)
        control->failures[block * kBlock] = 1;
    for (const int block : unreadable)
        control->failures[block * kBlock] = 2;
    DriveAudio drive(std::make_unique<FakeDrive>(FakeDrive::tracks({30 * kBlock, 3 * kBlock}), control));

    QByteArray expected;
    for (int block = 0; block < (playedBlocks < 0 ? 33 : playedBlocks); ++block)
        expected += unreadable.contains(block) ? QByteArray(kBlock * FakeDrive::kSectorBytes, '\0')
                                               : FakeDrive::audio(block * kBlock, kBlock);
    m_messages->clear();
    PcmRing ring(33 * kBlock * FakeDrive::kSectorBytes);
    const quint64 session = ring.reset();
    QVERIFY(drive.play(session, ring));
    const QByteArray played = ring.take(session, ring.buffered(session));
    QCOMPARE(played.size(), expected.size());
    QVERIFY(played == expected);
    QCOMPARE(m_messages->contains(QStringLiteral("Cannot read sectors")), !unreadable.isEmpty());
    QCOMPARE(m_messages->contains(QStringLiteral("Stopping")), playedBlocks >= 0);
}

void CdAudioTest::opensNothingWithoutADisc_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("no such drive") << QStringLiteral("/dev/palvo-no-such-drive");
    QTest::newRow("no such image") << m_temp.filePath(QStringLiteral("none.cue"));
    QTest::newRow("a file that is no drive") << TestSupport::sourceDir() + QStringLiteral("/CMakeLists.txt");
}

void CdAudioTest::opensNothingWithoutADisc() {
    QFETCH(QString, source);
    QString whyNot;
    QVERIFY(!CdDrive::open(source, whyNot));
    QVERIFY2(whyNot.contains(source), qPrintable(whyNot));
}

QString CdAudioTest::source(const QString& kind) {
    if (kind == QLatin1String("missing drive"))
        return QStringLiteral("/dev/palvo-no-such-drive");
    SampleDisc::Options options;
    options.withAudioTrack = kind != QLatin1String("data-only disc");
    const QString cue = writeDisc({}, options);
    if (kind == QLatin1String("slow disc") && !cue.isEmpty()) {
        m_slowCue = std::make_unique<SlowCue>(cue);
        if (!m_slowCue->ok())
            qWarning("%s", qPrintable(m_slowCue->error()));
        return m_slowCue->ok() ? m_slowCue->path() : QString();
    }
    return cue;
}

// Until the device has opened its source, or found it cannot, a command would find it opening.
void CdAudioTest::waitForTheOpen(const QString& kind) {
    if (kind == QLatin1String("slow disc"))
        QVERIFY(m_slowCue->waitForReader());
    else
        QTRY_VERIFY2(m_messages->told(QStringLiteral("Opened")) ||
                         m_messages->contains(QStringLiteral("No CD drive")),
                     qPrintable(m_messages->warnings().join(QLatin1Char('\n'))));
}

// Runs first among the device's tests: nothing here has made the audio output yet.
void CdAudioTest::startsNothingBeforeTheFirstOpen() {
    const QString connecting = QStringLiteral("Connecting to the sound server");
    const int atRest = threadsAtRest();
    MMControl control(makeCdAudioDevice(source(QStringLiteral("sample disc"))));
    sendAtOnce(control, {QStringLiteral("Play"), QStringLiteral("Stop"), QStringLiteral("Close")});
    QCOMPARE(threads(), atRest);
    QVERIFY(!m_messages->told(connecting));
    sendAtOnce(control, {QStringLiteral("Open")});
    // The reader thread, which makes the audio output and connects it to the sound server, and
    // the output's own thread.
    QTRY_VERIFY(m_messages->told(connecting));
    QTRY_COMPARE(threads(), atRest + 2);
    // Named, so that a report of a program held by a drive shows which thread waits.
    QStringList names;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll().trimmed()));
    }
    QVERIFY2(names.contains(QStringLiteral("Palvo CD reader")) &&
                 names.contains(QStringLiteral("Palvo CD audio")),
             qPrintable(names.join(QLatin1String(", "))));
}

void CdAudioTest::leavesASlowDriveBehindAtOnce() {
    const int atRest = threadsAtRest();
    auto device = makeCdAudioDevice(source(QStringLiteral("slow disc")));
    device->open({});
    QVERIFY(m_slowCue->waitForReader());

    QElapsedTimer took;
    took.start();
    device.reset();
    QVERIFY2(took.elapsed() < kAtOnceMs,
             qPrintable(QStringLiteral("destroying took %1 ms").arg(took.elapsed())));
    // The reader thread, left inside the drive's open, ends by itself once the drive answers.
    QCOMPARE(threads(), atRest + 2); // the reader and the slow disc's own
    m_slowCue->release();
    m_slowCue.reset();
    QTRY_COMPARE(threads(), atRest);
}

// A drive that never answers holds the reader thread: the device goes at once, and the
// program's end waits for the thread only so long, and then knows it is still there.
void CdAudioTest::aStuckReaderIsWaitedForOnlySoLong() {
    const int atRest = threadsAtRest();
    auto control = std::make_shared<FakeDrive::Control>();
    control->hold();
    auto player =
        std::make_unique<CdAudioPlayer>([](const DiscPlace&) { return QStringLiteral("fake drive"); },
                                        [control](const QString&, QString&) -> std::unique_ptr<DiscAudio> {
                                            control->spinUp();
                                            return std::make_unique<DriveAudio>(std::make_unique<FakeDrive>(
                                                FakeDrive::tracks({750}), control));
                                        });
    player->open({});
    player->play();
    QVERIFY(control->waitForAHeldRead());

    QElapsedTimer took;
    took.start();
    player.reset();
    QVERIFY2(took.elapsed() < kAtOnceMs,
             qPrintable(QStringLiteral("destroying took %1 ms").arg(took.elapsed())));
    took.restart();
    QVERIFY(!ThreadsLeftBehind::endAll(std::chrono::milliseconds(300)));
    QVERIFY2(took.elapsed() >= 300 && took.elapsed() < 300 + kAtOnceMs,
             qPrintable(QStringLiteral("the wait took %1 ms").arg(took.elapsed())));

    // Once the drive answers, the thread ends without playing, and the wait sees it go.
    m_messages->clear();
    control->release();
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::seconds(5)));
    QTRY_COMPARE(threads(), atRest);
    QCOMPARE(control->reads, 0);
    QCOMPARE(m_messages->warnings(), QStringList());
}

void CdAudioTest::anOpenToldToQuitTakesNoFurtherStep_data() {
    QTest::addColumn<QString>("held");
    QTest::newRow("connecting to the sound server") << "connection";
    QTest::newRow("choosing what to open") << "lookup";
}

// The device goes while a step of Open waits: once that step answers, the reader takes no
// other, since opening a drive could hold the program's end for seconds more.
void CdAudioTest::anOpenToldToQuitTakesNoFurtherStep() {
    QFETCH(QString, held);
    struct Steps {
        FakeDrive::Control control;
        std::atomic<int> lookups{0};
        std::atomic<int> opens{0};
    };
    auto steps = std::make_shared<Steps>();
    steps->control.hold();
    auto ring = std::make_shared<PcmRing>(75 * FakeDrive::kSectorBytes);
    auto output = std::make_shared<SharedAudioOutput>(
        ring, [steps, held](std::shared_ptr<PcmFeed>) -> std::unique_ptr<AudioPlayback> {
            if (held == QLatin1String("connection"))
                steps->control.spinUp();
            return nullptr;
        });
    auto reader = std::make_unique<CdReader>(
        [steps, held](const DiscPlace&) {
            ++steps->lookups;
            if (held == QLatin1String("lookup"))
                steps->control.spinUp();
            return QStringLiteral("fake drive");
        },
        [steps](const QString&, QString&) -> std::unique_ptr<DiscAudio> {
            ++steps->opens;
            return nullptr;
        },
        ring, output);
    reader->post(CdReader::Command::Open);
    QVERIFY(steps->control.waitForAHeldRead());
    reader.reset();
    steps->control.release();
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::seconds(5)));
    QCOMPARE(steps->lookups.load(), held == QLatin1String("lookup") ? 1 : 0);
    QCOMPARE(steps->opens.load(), 0);
}

void CdAudioTest::everyCommandReturnsAtOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("before");

    // The slow disc is still being read when the commands come, as a drive is that spins up.
    const QStringList kinds{QStringLiteral("system drive"), QStringLiteral("missing drive"),
                            QStringLiteral("data-only disc"), QStringLiteral("sample disc"),
                            QStringLiteral("slow disc")};
    const QList<QStringList> states{{},
                                    {QStringLiteral("Open")},
                                    {QStringLiteral("Open"), QStringLiteral("Play")},
                                    {QStringLiteral("Open"), QStringLiteral("Play"), QStringLiteral("Stop")},
                                    {QStringLiteral("Open"), QStringLiteral("Close")}};
    for (const QString& kind : kinds)
        for (const QStringList& before : states)
            QTest::addRow("%s after [%s]", qPrintable(kind), qPrintable(before.join(QLatin1Char(' '))))
                << kind << before;
}

void CdAudioTest::everyCommandReturnsAtOnce() {
    QFETCH(QString, kind);
    QFETCH(QStringList, before);
    if (kind == QLatin1String("system drive") && !defaultCdDrive().isEmpty())
        QSKIP("This machine has a CD drive");

    for (const char* command : {"Open", "Play", "Stop", "Close"}) {
        m_messages->clear();
        auto control =
            std::make_unique<MMControl>(kind == QLatin1String("system drive")
                                            ? std::unique_ptr<CdAudioDevice>(CdAudioPlayer::forTheProgram())
                                            : makeCdAudioDevice(source(kind)));
        sendAtOnce(*control, before);
        if (before.contains(QStringLiteral("Open")))
            waitForTheOpen(kind);
        sendAtOnce(*control, {QLatin1String(command)});
        QElapsedTimer took;
        took.start();
        control.reset();
        QVERIFY2(took.elapsed() < kAtOnceMs,
                 qPrintable(QStringLiteral("destroying took %1 ms").arg(took.elapsed())));
        if (m_slowCue)
            m_slowCue->release();
        m_slowCue.reset();
        if (QTest::currentTestFailed())
            return;
    }
}

void CdAudioTest::tellsWhatWentWrong_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("warning");

    QTest::newRow("no drive in the system") << "system drive" << QStringList{"Open"} << "No CD drive";
    QTest::newRow("no such drive") << "missing drive" << QStringList{"Open", "Play"}
                                   << "No CD drive or disc image at /dev/palvo-no-such-drive";
    QTest::newRow("never opened") << "sample disc" << QStringList{"Play"} << "no disc is open";
    QTest::newRow("closed") << "sample disc" << QStringList{"Open", "Close", "Play"} << "no disc is open";
    QTest::newRow("data-only disc") << "data-only disc" << QStringList{"Open", "Play"}
                                    << "has no audio track";
    QTest::newRow("no sound server") << "sample disc" << QStringList{"Open", "Play"}
                                     << "No sound server to play the CD on";
}

void CdAudioTest::tellsWhatWentWrong() {
    QFETCH(QString, kind);
    QFETCH(QStringList, commands);
    QFETCH(QString, warning);
    if (kind == QLatin1String("system drive") && !defaultCdDrive().isEmpty())
        QSKIP("This machine has a CD drive");

    m_messages->clear();
    MMControl control(kind == QLatin1String("system drive")
                          ? std::unique_ptr<CdAudioDevice>(CdAudioPlayer::forTheProgram())
                          : makeCdAudioDevice(source(kind)));
    sendAtOnce(control, commands);
    QTRY_VERIFY2(m_messages->contains(warning), qPrintable(m_messages->warnings().join(QLatin1Char('\n'))));
}

void CdAudioTest::aPlayThatCannotBeHeardStopsReading_data() {
    QTest::addColumn<bool>("withOutput");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no sound server") << true << "No sound server to play the CD on";
    QTest::newRow("no audio output") << false << "";
}

// A session that cannot be heard is abandoned, and the reader stops rather than fill its ten
// seconds of read-ahead from the drive for nothing.
void CdAudioTest::aPlayThatCannotBeHeardStopsReading() {
    QFETCH(bool, withOutput);
    QFETCH(QString, warning);
    constexpr int kBlock = 25;
    // Ten seconds are 30 reads; a minute on the disc, so that reading never ends by itself.
    constexpr int kReadAheadReads = 30;
    auto control = std::make_shared<FakeDrive::Control>();
    control->readTime = std::chrono::milliseconds(100);
    auto ring = std::make_shared<PcmRing>(kReadAheadReads * kBlock * FakeDrive::kSectorBytes);
    // The sound server's output, or none, as when its thread cannot be started.
    auto output = std::make_shared<SharedAudioOutput>(
        ring,
        withOutput ? SharedAudioOutput::Maker()
                   : [](std::shared_ptr<PcmFeed>) -> std::unique_ptr<AudioPlayback> { return nullptr; });
    auto reader =
        std::make_unique<CdReader>([](const DiscPlace&) { return QStringLiteral("fake drive"); },
                                   [control](const QString&, QString&) -> std::unique_ptr<DiscAudio> {
                                       return std::make_unique<DriveAudio>(std::make_unique<FakeDrive>(
                                           FakeDrive::tracks({60 * 75}), control));
                                   },
                                   ring, output);
    m_messages->clear();
    reader->post(CdReader::Command::Open);
    reader->post(CdReader::Command::Play, ring->reset());
    // Taken once the Play has ended: the Close does not end the session itself, as the player's
    // commands do.
    reader->post(CdReader::Command::Close);
    {
        std::unique_lock lock(control->mutex);
        QVERIFY2(control->changed.wait_for(lock, std::chrono::seconds(10), [&] { return control->closed; }),
                 "the reader still reads, or waits for room in the read-ahead");
        QVERIFY2(control->reads < kReadAheadReads / 2, qPrintable(QString::number(control->reads)));
    }
    QVERIFY(warning.isEmpty() || m_messages->contains(warning));
    output->release();
}

QTEST_GUILESS_MAIN(CdAudioTest)
#include "tst_cdaudio.moc"
