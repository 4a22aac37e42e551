#include "disc/CdAudioDevice.h"
#include "disc/MMControl.h"
#include "sample-disc/SampleDisc.h"
#include "support/CdAudioMessages.h"
#include "support/DeviceCommands.h"
#include "support/NullSoundServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The CD audio device playing generated disc images into a sound server of the test's own,
// whose null sink's monitor records what arrives.
namespace {
constexpr int kBytesPerSecond = 44100 * 4;

// Where the first sound starts in a recording: the byte offset of the first frame that is not
// silence, or -1.
qsizetype firstSound(const QByteArray& pcm) {
    for (qsizetype at = 0; at + 1 < pcm.size(); at += 2)
        if (pcm[at] != 0 || pcm[at + 1] != 0)
            return at - at % 4;
    return -1;
}

// The byte offset of the first difference, or -1 when both are equal.
qsizetype firstDifference(const QByteArray& a, const QByteArray& b) {
    const qsizetype size = std::min(a.size(), b.size());
    for (qsizetype at = 0; at < size; ++at)
        if (a[at] != b[at])
            return at;
    return a.size() == b.size() ? -1 : size;
}

// How late a 10 ms timer on the user-interface thread fires at worst while it runs.
class LatenessProbe {
public:
    LatenessProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [this] { m_worstMs = std::max(m_worstMs, m_sinceLast.restart() - 10); });
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 worstMs() const { return m_worstMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_worstMs = 0;
};
} // namespace

class CdAudioPlaybackTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playsTheAudioTrackBitForBit();
    void stopAndCloseEndPlayback();
    void aShortTrackFilePlaysWhatItHolds();
    void survivesTheSoundServerGoingAway();

private:
    QString writeDisc(const SampleDisc::Options& options = {});
    QString recordingPath();

    NullSoundServer m_server;
    QTemporaryDir m_temp;
    std::unique_ptr<CdAudioMessages> m_messages;
};

void CdAudioPlaybackTest::initTestCase() {
    if (!NullSoundServer::installed())
        QSKIP("pulseaudio, parec and pactl are needed to play into a sound server");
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
    MonitorRecording recording(m_server, recordingPath());
    QString error;
    QVERIFY2(recording.start(error), qPrintable(error));

    LatenessProbe probe;
    MMControl control(makeCdAudioDevice(cue));
    sendAtOnce(control, {QStringLiteral("Open"), QStringLiteral("Play")});

    QByteArray recorded;
    qsizetype start = -1;
    QTRY_VERIFY_WITH_TIMEOUT((recorded = recording.pcm(), start = firstSound(recorded),
                              start >= 0 && recorded.size() >= start + expected.size()),
                             20000);
    QVERIFY2(probe.worstMs() < 50,
             qPrintable(QStringLiteral("a 10 ms timer was %1 ms late").arg(probe.worstMs())));

    const QByteArray track = recorded.mid(start, expected.size());
    const qsizetype differs = firstDifference(track, expected);
    QVERIFY2(differs < 0,
             qPrintable(QStringLiteral("the recording differs at byte %1 of the track").arg(differs)));
    // Once the track has played out the device lets go of the sound server.
    QVERIFY(m_server.waitForStreams(false));
}

void CdAudioPlaybackTest::stopAndCloseEndPlayback() {
    SampleDisc::Options options;
    options.audioSeconds = 30;
    const QString cue = writeDisc(options);
    QVERIFY(!cue.isEmpty());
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
    QTRY_VERIFY((recorded = recording.pcm(), start = firstSound(recorded),
                 start >= 0 && recorded.size() >= start + readable.size() + kBytesPerSecond / 2));
    QCOMPARE(firstDifference(recorded.mid(start, readable.size()), readable), -1);
    const QByteArray after = recorded.mid(start + readable.size(), kBytesPerSecond / 2);
    QCOMPARE(after.count('\0'), after.size());
}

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
    QTRY_VERIFY_WITH_TIMEOUT(m_messages->contains(QStringLiteral("went away")), 5000);
    m_messages->clear();
    sendAtOnce(control, {QStringLiteral("Stop"), QStringLiteral("Close"), QStringLiteral("Open"),
                         QStringLiteral("Play")});
    // The Play finds no server to play on.
    QTRY_VERIFY_WITH_TIMEOUT(m_messages->contains(QStringLiteral("audio output")), 10000);
    QVERIFY2(probe.worstMs() < 50,
             qPrintable(QStringLiteral("a 10 ms timer was %1 ms late").arg(probe.worstMs())));

    // Back again, the server gets the audio once Qt has reconnected to it.
    QString error;
    QVERIFY2(m_server.start(error), qPrintable(error));
    QElapsedTimer waited;
    waited.start();
    bool playing = false;
    while (!playing && waited.elapsed() < 20000) {
        sendAtOnce(control, {QStringLiteral("Play")});
        playing = m_server.waitForStreams(true, 1000);
    }
    QVERIFY(playing);
}

QTEST_GUILESS_MAIN(CdAudioPlaybackTest)
#include "tst_cdaudio_playback.moc"
