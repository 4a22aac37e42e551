// The rule by which the tests read a recording of the sound server's sink: bit for bit, but for
// whole cycles of the server's silence in the audio's place, a few at most.

#include "support/RecordingMatch.h"

#include <QTest>

namespace {
constexpr qsizetype kCycle = 64;

// Audio with no silent frame: sixteen frames a cycle, nine and a half cycles.
QByteArray audio() {
    QByteArray pcm(kCycle * 19 / 2, '\0');
    for (qsizetype at = 0; at < pcm.size(); ++at)
        pcm[at] = char(1 + at % 251);
    return pcm;
}

constexpr qsizetype kLead = 3 * kCycle;

// The audio as the sink played it, after lead bytes of silence and before two cycles of it.
QByteArray heard(const QByteArray& played, qsizetype lead = kLead) {
    return QByteArray(lead, '\0') + played + QByteArray(2 * kCycle, '\0');
}

QByteArray silenced(QByteArray pcm, qsizetype at, qsizetype size) {
    pcm.replace(at, size, QByteArray(size, '\0'));
    return pcm;
}
} // namespace

class RecordingMatchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheRecording_data();
    void readsTheRecording();
};

void RecordingMatchTest::readsTheRecording_data() {
    QTest::addColumn<QByteArray>("recording");
    QTest::addColumn<qsizetype>("cycleBytes");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("firstDifference");
    QTest::addColumn<int>("droppedCycles");

    const QByteArray played = audio();
    QByteArray changed = played;
    changed[300] = char(changed[300] + 1);
    const QByteArray oneSilent = silenced(played, 4 * kCycle, kCycle);
    QTest::newRow("whole") << heard(played) << kCycle << kLead << qsizetype(-1) << 0;
    QTest::newRow("a changed byte") << heard(changed) << kCycle << kLead << qsizetype(300) << 0;
    QTest::newRow("cut short") << heard(played).left(kLead + 500) << kCycle << kLead << qsizetype(500) << 0;
    // Not what is missing at the end for cycles of silence.
    QTest::newRow("cut short on a cycle's bound")
        << heard(played).left(kLead + 8 * kCycle) << kCycle << kLead << 8 * kCycle << 0;
    QTest::newRow("a cycle of silence in its place")
        << heard(oneSilent) << kCycle << kLead << qsizetype(-1) << 1;
    QTest::newRow("the first cycle silent")
        << heard(silenced(played, 0, kCycle)) << kCycle << kLead << qsizetype(-1) << 1;
    QTest::newRow("the last, short cycle silent")
        << heard(silenced(played, 9 * kCycle, kCycle / 2)) << kCycle << kLead << qsizetype(-1) << 1;
    QTest::newRow("two cycles silent")
        << heard(silenced(oneSilent, 7 * kCycle, kCycle)) << kCycle << kLead << qsizetype(-1) << 2;
    QTest::newRow("three cycles silent")
        << heard(silenced(oneSilent, 6 * kCycle, 2 * kCycle)) << kCycle << kLead << 4 * kCycle << 0;
    QTest::newRow("silence off the cycles' bounds")
        << heard(silenced(played, 4 * kCycle + 8, kCycle)) << kCycle << kLead << 4 * kCycle + 8 << 0;
    QTest::newRow("audio that starts off the cycles' bounds")
        << heard(oneSilent, kLead + 8) << kCycle << kLead + 8 << 4 * kCycle << 0;
    QTest::newRow("silence that delays what follows")
        << heard(played.left(4 * kCycle) + QByteArray(kCycle, '\0') + played.mid(4 * kCycle)) << kCycle
        << kLead << 4 * kCycle << 0;
    QTest::newRow("a server whose cycles are not known")
        << heard(oneSilent) << qsizetype(0) << kLead << 4 * kCycle << 0;
}

void RecordingMatchTest::readsTheRecording() {
    QFETCH(QByteArray, recording);
    QFETCH(qsizetype, cycleBytes);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, firstDifference);
    QFETCH(int, droppedCycles);

    const RecordingMatch match = RecordingMatch::find(recording, audio(), cycleBytes);
    QCOMPARE(match.start, start);
    QCOMPARE(match.firstDifference, firstDifference);
    QCOMPARE(match.holds(), firstDifference < 0);
    QCOMPARE(match.droppedCycles, droppedCycles);
}

QTEST_APPLESS_MAIN(RecordingMatchTest)
#include "tst_recording_match.moc"
