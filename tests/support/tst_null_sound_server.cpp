// The tests' sound server as the tests ask it: a server that cannot be asked gives no answer,
// rather than one that lets a test go on as if a stream played.

#include "support/NullSoundServer.h"
#include "support/TestSupport.h"

#include <QTest>

class NullSoundServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aServerThatIsNotThereHasNoStreamPlaying();
};

void NullSoundServerTest::aServerThatIsNotThereHasNoStreamPlaying() {
    PALVO_REQUIRE_TOOL(NullSoundServer::installed(),
                       "pulseaudio and pactl: scripts/packages.sh test installs them");
    const NullSoundServer server;
    QVERIFY(!server.waitForStreams(true, 1000));
}

QTEST_GUILESS_MAIN(NullSoundServerTest)
#include "tst_null_sound_server.moc"
