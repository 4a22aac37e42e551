// The game disc has one owner, and what plays is the disc the window shows: Reset plays again the
// disc that Play opened, even after the CD options dialog has named another folder, which only
// the next Load CD or Play searches. Heard on a real sound server's sink, bit for bit.

#include "cdaudio/playback/CdAudioPlayer.h"
#include "sample-disc/SampleDisc.h"
#include "support/Controls.h"
#include "support/NullSoundServer.h"
#include "support/RecordingMatch.h"
#include "support/TestSupport.h"
#include "ui/windows/CDOps.h"
#include "ui/windows/Form1.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class DiscOwnerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void resetPlaysTheDiscThatPlayOpened();

private:
    NullSoundServer m_server;
    QTemporaryDir m_temp;
};

void DiscOwnerTest::initTestCase() {
    PALVO_REQUIRE_TOOL(NullSoundServer::installed(), "pulseaudio, parec and pactl are needed to play into a "
                                                     "sound server: scripts/packages.sh test installs them");
    QVERIFY(m_temp.isValid());
    m_server.becomeDefault();
    QString error;
    QVERIFY2(m_server.start(error), qPrintable(error));
}

void DiscOwnerTest::resetPlaysTheDiscThatPlayOpened() {
    // Disc A has a tone to play; disc B, in another folder, is a data disc with no audio track.
    SampleDisc::Options tone;
    tone.audioSeconds = 3;
    const SampleDisc::Files a = SampleDisc::write(m_temp.filePath(QStringLiteral("a")), tone);
    QVERIFY2(a.ok(), qPrintable(a.error));
    SampleDisc::Options dataOnly;
    dataOnly.withAudioTrack = false;
    const SampleDisc::Files b = SampleDisc::write(m_temp.filePath(QStringLiteral("b")), dataOnly);
    QVERIFY2(b.ok(), qPrintable(b.error));

    Form1 w(CdAudioPlayer::forTheProgram());
    w.setCDPath(m_temp.filePath(QStringLiteral("a/")));
    w.show();
    control<QAction>(&w, "mnuFileLoad")->trigger();
    control<QAction>(&w, "mnuFilePlay")->trigger();
    QCOMPARE(panelText(&w, 1), QStringLiteral("Playing..."));
    // The track plays out, so that the recording below holds only what Reset plays.
    QVERIFY(m_server.waitForStreams(true, 10000));
    QVERIFY(m_server.waitForStreams(false, 20000));

    control<QAction>(&w, "mnuOpsCD")->trigger();
    auto* dialog = openWindow<CDOps>();
    QVERIFY(dialog);
    pick(control<QComboBox>(dialog, "Combo1"), QStringLiteral("CUSTOM"));
    QTest::keyClicks(control<QLineEdit>(dialog, "Text1"), m_temp.filePath(QStringLiteral("b/")));
    QTest::mouseClick(control<QPushButton>(dialog, "SSCommand1"), Qt::LeftButton);
    QCOMPARE(w.CDPath(), m_temp.filePath(QStringLiteral("b/")));

    MonitorRecording recording(m_server, m_temp.filePath(QStringLiteral("reset.raw")));
    QString error;
    QVERIFY2(recording.start(error), qPrintable(error));
    control<QAction>(&w, "mnuFileReset")->trigger();
    QCOMPARE(panelText(&w, 1), QStringLiteral("Playing..."));

    // The sink's monitor records silence too: two seconds more than the track holds it all.
    const QByteArray expected = SampleDisc::audio(tone);
    const qint64 enough = expected.size() + 2 * 44100 * 4;
    const QString recorded = m_temp.filePath(QStringLiteral("reset.raw"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recorded).size() >= enough, 20000);
    const QByteArray pcm = recording.pcm();
    const RecordingMatch match = RecordingMatch::find(pcm, expected, m_server.cycleBytes());
    QVERIFY2(match.start >= 0, "Reset played nothing");
    QVERIFY2(match.holds(),
             "Reset did not play the loaded disc's audio track from its first sample, bit for bit");
}

QTEST_MAIN(DiscOwnerTest)
#include "tst_disc_owner.moc"
