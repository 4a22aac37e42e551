#include "cdaudio/playback/PcmRing.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <thread>

// The hand-over of read-ahead audio between the reader thread, the audio output and the
// commands, on its own.
namespace {
QByteArray bytes(char from, qsizetype count) {
    QByteArray data(count, '\0');
    for (qsizetype i = 0; i < count; ++i)
        data[i] = char(from + i);
    return data;
}
} // namespace

class PcmRingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void givesBackWhatWentInAcrossTheWrap();
    void aSessionEndsForEveryoneAtOnce();
    void aTakeLetsAReaderWaitingForRoomGoOn();
    void aResetFreesAReaderWaitingForRoom();
    void abandonEndsOnlyItsOwnSession();
    void aPlayDuringAnAbandonIsNeverLost();
};

void PcmRingTest::givesBackWhatWentInAcrossTheWrap() {
    PcmRing ring(10);
    const quint64 session = ring.reset();
    QVERIFY(ring.push(session, bytes('a', 6).constData(), 6));
    QCOMPARE(ring.take(session, 4), bytes('a', 4));
    // Six more fit only by wrapping round the end of the buffer.
    QVERIFY(ring.push(session, bytes('g', 6).constData(), 6));
    QCOMPARE(ring.buffered(session), 8);
    QCOMPARE(ring.take(session, 100), bytes('e', 8));
    QCOMPARE(ring.take(session, 100), QByteArray());
    QVERIFY(!ring.isFinished(session));
}

void PcmRingTest::aSessionEndsForEveryoneAtOnce() {
    PcmRing ring(16);
    const quint64 first = ring.reset();
    QVERIFY(ring.push(first, "abcd", 4));
    ring.finish(first);
    QVERIFY(ring.isFinished(first));
    QVERIFY(!ring.push(first, "efgh", 4));
    // What was read before the end still plays.
    QCOMPARE(ring.take(first, 16), QByteArray("abcd"));

    const quint64 second = ring.reset();
    QVERIFY(second != first);
    QVERIFY(ring.isFinished(first));
    QVERIFY(!ring.push(first, "ijkl", 4));
    QCOMPARE(ring.take(first, 16), QByteArray());
    QCOMPARE(ring.buffered(first), 0);
    QVERIFY(!ring.isFinished(second));
    QCOMPARE(ring.buffered(second), 0);
}

// Audio longer than the read-ahead: the reader fills the ring and waits, and each take makes
// room for the rest, to the last byte.
void PcmRingTest::aTakeLetsAReaderWaitingForRoomGoOn() {
    PcmRing ring(8);
    const quint64 session = ring.reset();
    const QByteArray audio = bytes('a', 40);
    std::atomic<int> pushed{-1};
    std::thread reader([&] { pushed = ring.push(session, audio.constData(), audio.size()) ? 1 : 0; });
    // Should the reader be left waiting, it is freed when the test ends.
    const auto freeReader = qScopeGuard([&] {
        ring.reset();
        reader.join();
    });
    QByteArray played;
    while (played.size() < audio.size()) {
        QTRY_VERIFY(ring.buffered(session) > 0);
        played += ring.take(session, 3);
    }
    QTRY_COMPARE(pushed.load(), 1);
    QCOMPARE(played, audio);
}

void PcmRingTest::aResetFreesAReaderWaitingForRoom() {
    PcmRing ring(8);
    const quint64 session = ring.reset();
    std::atomic<int> pushed{-1};
    std::thread reader([&] { pushed = ring.push(session, bytes('a', 12).constData(), 12) ? 1 : 0; });
    // The reader fills the buffer and waits for room that never comes.
    QTRY_COMPARE(ring.buffered(session), 8);
    QCOMPARE(pushed.load(), -1);
    ring.reset();
    reader.join();
    QCOMPARE(pushed.load(), 0);
}

void PcmRingTest::abandonEndsOnlyItsOwnSession() {
    PcmRing ring(8);
    const quint64 old = ring.reset();
    const quint64 current = ring.reset();
    QVERIFY(ring.push(current, "abcd", 4));
    ring.abandon(old);
    QVERIFY(ring.isCurrent(current));
    QCOMPARE(ring.buffered(current), 4);
    ring.abandon(current);
    QVERIFY(!ring.isCurrent(current));
    QVERIFY(ring.isFinished(current));
}

// The audio output abandons a session that failed while the user-interface thread starts the
// next Play: whichever comes first, the new Play's session must stay current.
void PcmRingTest::aPlayDuringAnAbandonIsNeverLost() {
    constexpr int kRounds = 10'000;
    PcmRing ring(4);
    std::atomic<quint64> toAbandon{0};
    std::atomic<bool> done{false};
    std::thread output([&] {
        int idle = 0;
        while (!done.load(std::memory_order_acquire)) {
            if (const quint64 session = toAbandon.load(std::memory_order_acquire); session != 0) {
                ring.abandon(session);
                toAbandon.store(0, std::memory_order_release);
                idle = 0;
            } else if (++idle % 1000 == 0) {
                // Stays ready for the next round, but lets the other thread run on a busy machine.
                std::this_thread::yield();
            }
        }
    });
    int lost = 0;
    int round = 0;
    for (; round < kRounds && lost == 0; ++round) {
        const quint64 failing = ring.reset();
        toAbandon.store(failing, std::memory_order_release);
        const quint64 play = ring.reset();
        // Wait for the abandon to have run, before or after the Play.
        while (toAbandon.load(std::memory_order_acquire) != 0)
            std::this_thread::yield();
        if (!ring.isCurrent(play))
            ++lost;
    }
    done.store(true, std::memory_order_release);
    output.join();
    QVERIFY2(lost == 0, qPrintable(QStringLiteral("a Play was lost in round %1").arg(round)));
}

QTEST_APPLESS_MAIN(PcmRingTest)
#include "tst_pcmring.moc"
