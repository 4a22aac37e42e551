#include "cdaudio/playback/CdAudioPlayer.h"
#include "cdaudio/sources/DriveAudio.h"
#include "disc/MMControl.h"
#include "sample-disc/SampleDisc.h"
#include "support/CdAudioMessages.h"
#include "support/DeviceCommands.h"
#include "support/FakeDrive.h"
#include "support/FixedSourceDevice.h"
#include "support/NullSoundServer.h"
#include "support/RecordingMatch.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// The CD audio device playing generated disc images into a sound server of the test's own,
// whose null sink's monitor records what arrives.
namespace {
constexpr int kBytesPerSecond = 44100 * 4;

using TestSupport::threads;

// The CD audio device on a drive of the test's own.
std::unique_ptr<CdAudioPlayer> playerOf(const QList<CdTrack>& tracks,
                                        std::shared_ptr<FakeDrive::Control> control) {
    return std::make_unique<CdAudioPlayer>(
        [](const DiscPlace&) { return QStringLiteral("fake drive"); },
        [tracks, control](const QString&, QString&) -> std::unique_ptr<DiscAudio> {
            return std::make_unique<DriveAudio>(std::make_unique<FakeDrive>(tracks, control));
        });
}

// Follows a recording as it grows, reading only what was added since its last look, so that
// waiting for it costs the thread that waits next to nothing, however long the recording.
class RecordingWatch {
public:
    explicit RecordingWatch(QString path) : m_path(std::move(path)) {}

    // Whether the recording holds sound and at least `bytes` bytes from its first sound on.
    bool holdsFromSound(qsizetype bytes) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly) && file.seek(m_read)) {
            const qint64 whole = (file.size() - m_read) / 4 * 4;
            if (m_start < 0 && whole > 0) {
                const qsizetype at = RecordingMatch::firstSound(file.read(whole));
                if (at >= 0)
                    m_start = m_read + at;
            }
            m_read += whole;
        }
        return m_start >= 0 && m_read >= m_start + bytes;
    }

private:
    QString m_path;
    qint64 m_read = 0;
    qint64 m_start = -1;
};

// Waits, handling events, until the recording holds sound; the time it took, or -1 after ms.
qint64 msUntilSound(const QString& recording, int ms) {
    RecordingWatch watch(recording);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        if (watch.holdsFromSound(0))
            return waited.elapsed();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::msleep(2);
    }
    return -1;
}

// How late a 10 ms timer fires at worst on the thread it lives on.
class LatenessTimer : public QObject {
public:
    LatenessTimer() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 late = m_sinceLast.restart() - 10;
            if (late > m_worstMs)
                m_worstMs = late;
        });
    }
    void start() {
        m_sinceLast.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    qint64 worstMs() const { return m_worstMs; }

private:
    QTimer m_timer{this};
    QElapsedTimer m_sinceLast;
    std::atomic<qint64> m_worstMs{0};
};

// Whether the user-interface thread kept turning while the device ran: its timer's worst delay
// against the same timer's on an idle thread beside it, which the machine's load delays alike.
// A device that blocks the thread on the drive or the sound server holds it for as long as they
// take to answer, a good part of a second at least: far beyond the load's share and the margin.
class LatenessProbe {
public:
    LatenessProbe() {
        m_onThisThread.start();
        m_bystander.moveToThread(&m_idleThread);
        m_idleThread.start();
        QMetaObject::invokeMethod(&m_bystander, [this] { m_bystander.start(); });
    }
    ~LatenessProbe() {
        QMetaObject::invokeMethod(
            &m_bystander,
            [this] {
                m_bystander.stop();
                m_bystander.moveToThread(m_onThisThread.thread());
            },
            Qt::BlockingQueuedConnection);
        m_idleThread.quit();
        m_idleThread.wait();
    }
    bool keptTurning() const { return worstMs() < kMarginMs + 2 * bystanderWorstMs(); }
    qint64 worstMs() const { return m_onThisThread.worstMs(); }
    qint64 bystanderWorstMs() const { return m_bystander.worstMs(); }
    QString report() const {
        return QStringLiteral("a 10 ms timer was %1 ms late, on an idle thread beside it %2 ms")
            .arg(worstMs())
            .arg(bystanderWorstMs());
    }

private:
    static constexpr qint64 kMarginMs = 250;
    LatenessTimer m_onThisThread;
    QThread m_idleThread;
    LatenessTimer m_bystander;
};
} // namespace

class CdAudioPlaybackTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playsTheAudioTrackBitForBit();
    void stopAndCloseEndPlayback();
    void aShortTrackFilePlaysWhatItHolds();
    void aTrackShorterThanTheBufferPlaysWhole_data();
    void aTrackShorterThanTheBufferPlaysWhole();
    void theFirstSampleComesOnceTheDiscHasAnswered();
    void survivesTheSoundServerGoingAway();
    void aReadThatStallsWhilePlayingIsTold();

private:
    QString writeDisc(const SampleDisc::Options& options = {});
    QString recordingPath();

    NullSoundServer m_server;
    // Started for the tests that also run on PipeWire's pulse server.
    std::unique_ptr<NullSoundServer> m_pipeWire;
    QTemporaryDir m_temp;
    std::unique_ptr<CdAudioMessages> m_messages;
};

void CdAudioPlaybackTest::initTestCase() {
    PALVO_REQUIRE_TOOL(NullSoundServer::installed(), "pulseaudio, parec and pactl are needed to play into a "
                                                     "sound server: scripts/packages.sh test installs them");
    QVERIFY(m_temp.isValid());
    m_server.becomeDefault();
    QString error;
    QVERIFY2(m_server.start(error), qPrintable(error));
    m_messages = std::make_unique<CdAudioMessages>();
}

QString CdAudioPlaybackTest::writeDisc(const SampleDisc::Options& options) {
    static int discs = 0;
    const SampleDisc::Files files = SampleDisc::write(m_temp.filePath(QString::number(++discs)), options);
    return files.ok() ? files.cue : QString();
}

QString CdAudioPlaybackTest::recordingPath() {
    static int recordings = 0;
    return m_temp.filePath(QStringLiteral("recording-%1.raw").arg(++recordings));
}

void CdAudioPlaybackTest::playsTheAudioTrackBitForBit() {
    const QString cue = writeDisc();
    QVERIFY(!cue.isEmpty());
    const QByteArray expected = SampleDisc::audio();
    const QString path = recordingPath();
    MonitorRecording recording(m_server, path);
    QString error;
    QVERIFY2(recording.start(error), qPrintable(error));

    LatenessProbe probe;
    MMControl control(makeCdAudioDevice(cue));
    sendAtOnce(control, {QStringLiteral("Open"), QStringLiteral("Play")});

    RecordingWatch watch(path);
    QTRY_VERIFY_WITH_TIMEOUT(watch.holdsFromSound(expected.size()), 20000);
    QVERIFY2(probe.keptTurning(), qPrintable(probe.report()));

    QByteArray recorded = recording.pcm();
    const RecordingMatch match = RecordingMatch::find(recorded, expected, m_server.cycleBytes());
    QVERIFY2(match.holds(),
             qPrintable(
                 QStringLiteral("the recording differs at byte %1 of the track").arg(match.firstDifference)));
    const qsizetype start = match.start;
    // Once the track has played out the device lets go of the sound server, and the sink is
    // silent: the last sample was the track's own.
    QVERIFY(m_server.waitForStreams(false));
    QTRY_VERIFY(
        (recorded = recording.pcm(), recorded.size() >= start + expected.size() + kBytesPerSecond / 2));
    const QByteArray after = recorded.mid(start + expected.size());
    QCOMPARE(after.count('\0'), after.size());
}

void CdAudioPlaybackTest::stopAndCloseEndPlayback() {
    SampleDisc::Options options;
    options.audioSeconds = 30;
    const QString cue = writeDisc(options);
    QVERIFY(!cue.isEmpty());
    const int atRest = threads();
    auto control = std::make_unique<MMControl>(makeCdAudioDevice(cue));

    sendAtOnce(*control, {QStringLiteral("Open"), QStringLiteral("Play")});
    QVERIFY(m_server.waitForStreams(true));
    sendAtOnce(*control, {QStringLiteral("Stop")});
    QVERIFY(m_server.waitForStreams(false, 1000));

    sendAtOnce(*control, {QStringLiteral("Play")});
    QVERIFY(m_server.waitForStreams(true));
    sendAtOnce(*control, {QStringLiteral("Stop"), QStringLiteral("Close")});
    QVERIFY(m_server.waitForStreams(false, 1000));

    // Closed, the drive opens again.
    sendAtOnce(*control, {QStringLiteral("Open"), QStringLiteral("Play")});
    QVERIFY(m_server.waitForStreams(true));

    QElapsedTimer took;
    took.start();
    control.reset();
    QVERIFY2(took.elapsed() < kAtOnceMs,
             qPrintable(QStringLiteral("destroying took %1 ms").arg(took.elapsed())));
    // Gone, the device has ended every thread it started, its reader's and its output's.
    QCOMPARE(threads(), atRest);
    QVERIFY(m_server.waitForStreams(false, 1000));
}

void CdAudioPlaybackTest::aShortTrackFilePlaysWhatItHolds() {
    const QString cue = writeDisc();
    QVERIFY(!cue.isEmpty());
    MMControl control(makeCdAudioDevice(cue));
    m_messages->clear();
    sendAtOnce(control, {QStringLiteral("Open")});
    QTRY_VERIFY(m_messages->told(QStringLiteral("Opened")));
    // The image loses its last two seconds after it was opened.
    QString bin = cue;
    bin.replace(QLatin1String(".cue"), QLatin1String(".bin"));
    QVERIFY(QFile::resize(bin, qint64(150 + 150) * 2352));

    MonitorRecording recording(m_server, recordingPath());
    QString error;
    QVERIFY2(recording.start(error), qPrintable(error));
    sendAtOnce(control, {QStringLiteral("Play")});

    // It plays out what it could read and lets go of the sound server by itself.
    QVERIFY(m_server.waitForStreams(true));
    QVERIFY(m_server.waitForStreams(false, 15000));
    const QByteArray readable = SampleDisc::audio().left(2 * kBytesPerSecond);
    // The monitor goes on recording the sink's silence after the stream has gone.
    QByteArray recorded;
    qsizetype start = -1;
    QTRY_VERIFY((recorded = recording.pcm(), start = RecordingMatch::firstSound(recorded),
                 start >= 0 && recorded.size() >= start + readable.size() + kBytesPerSecond / 2));
    const RecordingMatch match = RecordingMatch::find(recorded, readable, m_server.cycleBytes());
    QCOMPARE(match.firstDifference, -1);
    const QByteArray after = recorded.mid(match.start + readable.size(), kBytesPerSecond / 2);
    QCOMPARE(after.count('\0'), after.size());
}

void CdAudioPlaybackTest::aTrackShorterThanTheBufferPlaysWhole_data() {
    QTest::addColumn<bool>("onPipeWire");
    QTest::newRow("PulseAudio") << false;
    QTest::newRow("PipeWire") << true;
}

// Shorter than what the stream holds before it starts: the end of the audio starts it, on
// either server.
void CdAudioPlaybackTest::aTrackShorterThanTheBufferPlaysWhole() {
    QFETCH(bool, onPipeWire);
    if (onPipeWire)
        PALVO_REQUIRE_TOOL(NullSoundServer::installed(NullSoundServer::Kind::PipeWire),
                           "pipewire, wireplumber, pipewire-pulse and dbus-daemon are needed to play on "
                           "PipeWire: scripts/packages.sh test installs them");
    const auto backToPulseAudio = qScopeGuard([this] { m_server.becomeDefault(); });
    if (onPipeWire && !m_pipeWire) {
        m_pipeWire = std::make_unique<NullSoundServer>(NullSoundServer::Kind::PipeWire);
        m_pipeWire->becomeDefault();
        QString error;
        QVERIFY2(m_pipeWire->start(error), qPrintable(error));
    }
    NullSoundServer& server = onPipeWire ? *m_pipeWire : m_server;
    server.becomeDefault();

    constexpr int kSectors = 30;
    const QByteArray expected = FakeDrive::audio(0, kSectors);
    MonitorRecording recording(server, recordingPath());
    QString error;
    QVERIFY2(recording.start(error), qPrintable(error));
    auto player = playerOf(FakeDrive::tracks({kSectors}), std::make_shared<FakeDrive::Control>());
    player->open({});
    player->play();

    QByteArray recorded;
    qsizetype start = -1;
    QTRY_VERIFY_WITH_TIMEOUT((recorded = recording.pcm(), start = RecordingMatch::firstSound(recorded),
                              start >= 0 && recorded.size() >= start + expected.size() + kBytesPerSecond / 2),
                             10000);
    const RecordingMatch match = RecordingMatch::find(recorded, expected, server.cycleBytes());
    QCOMPARE(match.firstDifference, -1);
    if (match.droppedCycles > 0)
        qInfo("The sound server mixed %d cycles of silence in place of the track", match.droppedCycles);
    const QByteArray after = recorded.mid(match.start + expected.size());
    QCOMPARE(after.count('\0'), after.size());
    QVERIFY(server.waitForStreams(false));
}

// A drive that answers slowly: playing starts as soon as a second is read ahead, not later.
void CdAudioPlaybackTest::theFirstSampleComesOnceTheDiscHasAnswered() {
    auto control = std::make_shared<FakeDrive::Control>();
    control->readTime = std::chrono::milliseconds(100);
    control->hold();
    const QString path = recordingPath();
    MonitorRecording recording(m_server, path);
    QString error;
    QVERIFY2(recording.start(error), qPrintable(error));
    auto player = playerOf(FakeDrive::tracks({10 * 75}), control);
    player->open({});
    player->play();
    // The stream is there, waiting for the drive's first reads.
    QVERIFY(m_server.waitForStreams(true));
    QVERIFY(control->waitForAHeldRead());

    control->release();
    // Three reads of a third of a second make the second it waits for: 300 ms of reading. A
    // device that waited for its whole read-ahead of 10 s would take 3 s of reading.
    const qint64 ms = msUntilSound(path, 10000);
    qInfo("The first sample came %lld ms after the drive answered", ms);
    QVERIFY2(ms >= 0 && ms < 1500, qPrintable(QStringLiteral("the first sample came after %1 ms").arg(ms)));
    const QByteArray first = FakeDrive::audio(0, 75);
    QByteArray recorded;
    qsizetype start = -1;
    QTRY_VERIFY((recorded = recording.pcm(), start = RecordingMatch::firstSound(recorded),
                 recorded.size() >= start + first.size()));
    QCOMPARE(RecordingMatch::find(recorded, first, m_server.cycleBytes()).firstDifference, -1);
}

// The server goes away while a disc plays, and comes back: the device goes on, tells what went
// wrong, and the next Open after the server is back plays at once, from the first sample.
void CdAudioPlaybackTest::survivesTheSoundServerGoingAway() {
    SampleDisc::Options options;
    options.audioSeconds = 30;
    const QString cue = writeDisc(options);
    QVERIFY(!cue.isEmpty());
    MMControl control(makeCdAudioDevice(cue));
    sendAtOnce(control, {QStringLiteral("Open"), QStringLiteral("Play")});
    QVERIFY(m_server.waitForStreams(true));

    m_messages->clear();
    m_server.kill();
    // From here on the device alone deals with the loss.
    LatenessProbe probe;
    QTRY_VERIFY2_WITH_TIMEOUT(m_messages->contains(QStringLiteral("went away")),
                              qPrintable(QStringLiteral("the device said: %1; the server %2")
                                             .arg(m_messages->warnings().join(QStringLiteral(" | ")),
                                                  m_server.isRunning() ? QStringLiteral("still runs")
                                                                       : QStringLiteral("has gone"))),
                              5000);
    m_messages->clear();
    sendAtOnce(control, {QStringLiteral("Stop"), QStringLiteral("Close"), QStringLiteral("Open"),
                         QStringLiteral("Play")});
    QTRY_VERIFY_WITH_TIMEOUT(m_messages->contains(QStringLiteral("No sound server")), 5000);
    QVERIFY2(probe.keptTurning(), qPrintable(probe.report()));

    QString error;
    QVERIFY2(m_server.start(error), qPrintable(error));
    MonitorRecording recording(m_server, recordingPath());
    QVERIFY2(recording.start(error), qPrintable(error));
    sendAtOnce(control, {QStringLiteral("Stop"), QStringLiteral("Close"), QStringLiteral("Open"),
                         QStringLiteral("Play")});
    const QByteArray first = SampleDisc::audio(options).left(kBytesPerSecond);
    QByteArray recorded;
    qsizetype start = -1;
    QTRY_VERIFY_WITH_TIMEOUT((recorded = recording.pcm(), start = RecordingMatch::firstSound(recorded),
                              start >= 0 && recorded.size() >= start + first.size()),
                             5000);
    QCOMPARE(RecordingMatch::find(recorded, first, m_server.cycleBytes()).firstDifference, -1);
}

// The drive stops answering while a disc plays: once the audio read ahead, and what the stream
// holds, have played out, the log says so, once, and nothing is said of a drive that answers.
void CdAudioPlaybackTest::aReadThatStallsWhilePlayingIsTold() {
    const QString stalled = QStringLiteral("Reading the disc has stalled");
    auto control = std::make_shared<FakeDrive::Control>();
    auto player = playerOf(FakeDrive::tracks({60 * 75}), control);
    m_messages->clear();
    player->open({});
    player->play();
    QVERIFY(m_server.waitForStreams(true));
    // Ten seconds read ahead, and the reader waits for room.
    const auto reads = [&control] {
        const std::lock_guard lock(control->mutex);
        return control->reads;
    };
    QTRY_VERIFY(reads() >= 30);
    QVERIFY(!m_messages->contains(stalled));
    control->hold();
    // The read-ahead's ten seconds and the stream's two play out first.
    QVERIFY2(QTest::qWaitFor([&] { return m_messages->contains(stalled); }, 30000),
             "the log says nothing of the stalled read");
    QCOMPARE(m_messages->warnings().filter(stalled).size(), 1);
    player->stop();
    control->release();
}

QTEST_GUILESS_MAIN(CdAudioPlaybackTest)
#include "tst_cdaudio_playback.moc"
