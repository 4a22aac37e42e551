// Closing the main window while the real CD audio device is busy: opening the disc, starting
// the sound server's stream, playing, or stuck on a sound server that has stopped answering.
// The window goes at once, and the device lets go of the sound server as soon as it can.

#include "sample-disc/SampleDisc.h"
#include "support/CdAudioMessages.h"
#include "support/Controls.h"
#include "support/FixedSourceDevice.h"
#include "support/NullSoundServer.h"
#include "support/TestSupport.h"
#include "ui/windows/Form1.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Closing and destroying the window may wait for one read from the disc, never for the sound
// server.
constexpr qint64 kAtOnceMs = 500;
} // namespace

class ClosingWhileBusyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void closeWhilePlaying_data();
    void closeWhilePlaying();
    void closeWhileTheSoundServerHangs();

private:
    std::unique_ptr<Form1> playingWindow();
    void closeAtOnce(std::unique_ptr<Form1> w);

    NullSoundServer m_server;
    QTemporaryDir m_temp;
    std::unique_ptr<CdAudioMessages> m_messages;
    SampleDisc::Files m_disc;
};

void ClosingWhileBusyTest::initTestCase() {
    PALVO_REQUIRE_TOOL(NullSoundServer::installed(), "pulseaudio, parec and pactl are needed to play into a "
                                                     "sound server: scripts/packages.sh test installs them");
    QVERIFY(m_temp.isValid());
    SampleDisc::Options options;
    options.audioSeconds = 30;
    m_disc = SampleDisc::write(m_temp.filePath(QStringLiteral("disc")), options);
    QVERIFY2(m_disc.ok(), qPrintable(m_disc.error));
    m_server.becomeDefault();
    QString error;
    QVERIFY2(m_server.start(error), qPrintable(error));
    m_messages = std::make_unique<CdAudioMessages>();
}

void ClosingWhileBusyTest::cleanup() {
    m_server.thaw();
}

// A main window that has loaded the sample disc and been told to play it.
std::unique_ptr<Form1> ClosingWhileBusyTest::playingWindow() {
    m_messages->clear();
    auto w = std::make_unique<Form1>(makeCdAudioDevice(m_disc.cue));
    w->setCDPath(m_temp.filePath(QStringLiteral("disc")) + QLatin1Char('/'));
    w->show();
    control<QAction>(w, "mnuFileLoad")->trigger();
    control<QAction>(w, "mnuFilePlay")->trigger();
    if (panelText(w, 1) != QLatin1String("Playing..."))
        return nullptr;
    return w;
}

void ClosingWhileBusyTest::closeAtOnce(std::unique_ptr<Form1> w) {
    QElapsedTimer took;
    took.start();
    QVERIFY(w->close());
    w.reset();
    QVERIFY2(took.elapsed() < kAtOnceMs,
             qPrintable(QStringLiteral("closing took %1 ms").arg(took.elapsed())));
}

void ClosingWhileBusyTest::closeWhilePlaying_data() {
    QTest::addColumn<QString>("after");
    QTest::newRow("at once, while the disc opens") << QString();
    QTest::newRow("while the stream starts") << QStringLiteral("Opening the audio output");
    QTest::newRow("while it plays") << QStringLiteral("playing");
}

void ClosingWhileBusyTest::closeWhilePlaying() {
    QFETCH(QString, after);
    std::unique_ptr<Form1> w = playingWindow();
    QVERIFY(w);
    if (after == QLatin1String("playing"))
        QVERIFY(m_server.waitForStreams(true, 10000));
    else if (!after.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(m_messages->told(after), 10000);

    closeAtOnce(std::move(w));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_server.waitForStreams(false, 5000));
}

void ClosingWhileBusyTest::closeWhileTheSoundServerHangs() {
    m_server.freeze();
    std::unique_ptr<Form1> w = playingWindow();
    QVERIFY(w);
    // The device connects to the server, which never answers.
    QTRY_VERIFY_WITH_TIMEOUT(m_messages->told(QStringLiteral("Connecting to the sound server")), 10000);
    closeAtOnce(std::move(w));
    if (QTest::currentTestFailed())
        return;

    // Once the server answers again, it finds the connection gone, nothing is left playing, and
    // a new window plays anew.
    m_server.thaw();
    QVERIFY(m_server.waitForStreams(false, 10000));
    w = playingWindow();
    QVERIFY(w);
    QVERIFY(m_server.waitForStreams(true, 10000));
    closeAtOnce(std::move(w));
    QVERIFY(m_server.waitForStreams(false, 5000));
}

QTEST_MAIN(ClosingWhileBusyTest)
#include "tst_closing_while_busy.moc"
