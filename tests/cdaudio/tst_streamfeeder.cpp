// How the audio output hands the read-ahead to the sound server's stream, against a stream of
// the test's own that asks for whatever room the test says.

#include "cdaudio/output/PlaybackStream.h"
#include "cdaudio/output/StreamFeeder.h"
#include "cdaudio/playback/PcmRing.h"

#include <QTest>

namespace {
constexpr qsizetype kSecond = StreamFeeder::kPrimeBytes;

// Frames that all differ, so that a byte out of place shows.
QByteArray frames(qsizetype count, int from = 0) {
    QByteArray pcm(count * 4, '\0');
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 frame = quint32(from + i) * 2654435761u;
        std::memcpy(pcm.data() + i * 4, &frame, 4);
    }
    return pcm;
}

class FakeStream final : public PlaybackStream {
public:
    explicit FakeStream(QList<qsizetype> rooms) : m_rooms(std::move(rooms)) {}

    qsizetype room() const override { return m_rooms[m_asked % m_rooms.size()]; }
    void write(const char* pcm, qsizetype bytes) override {
        QVERIFY2(bytes <= room(),
                 qPrintable(QStringLiteral("%1 bytes into a room of %2").arg(bytes).arg(room())));
        writes.append(QByteArray(pcm, bytes));
    }
    // The next feed finds the next room.
    void next() { ++m_asked; }

    QList<QByteArray> writes;

private:
    QList<qsizetype> m_rooms;
    qsizetype m_asked = 0;
};

QByteArray joined(const QList<QByteArray>& writes) {
    QByteArray all;
    for (const QByteArray& write : writes)
        all += write;
    return all;
}
} // namespace

class StreamFeederTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeFramesWhateverTheRoom_data();
    void wholeFramesWhateverTheRoom();
    void aSessionFromPrimingToItsEnd();
    void anAbandonedSessionEnds();
};

void StreamFeederTest::wholeFramesWhateverTheRoom_data() {
    QTest::addColumn<QList<qsizetype>>("rooms");
    QTest::newRow("two bytes over a frame") << QList<qsizetype>{6, 4102, 10};
    QTest::newRow("odd rooms") << QList<qsizetype>{7, 1, 4099, 13, 3};
    QTest::newRow("a second and a byte") << QList<qsizetype>{kSecond + 1};
}

// A server may ask for any number of bytes: the stream gets whole frames in their order, and
// the channels never swap.
void StreamFeederTest::wholeFramesWhateverTheRoom() {
    QFETCH(QList<qsizetype>, rooms);
    const QByteArray audio = frames(3 * 44100 + 17);
    PcmRing ring(audio.size());
    const quint64 session = ring.reset();
    QVERIFY(ring.push(session, audio.constData(), audio.size()));
    ring.finish(session);

    FakeStream stream(rooms);
    StreamFeeder feeder(ring, session);
    StreamFeeder::Next next = StreamFeeder::Next::WaitForRoom;
    for (int feeds = 0; feeds < 100'000 && next != StreamFeeder::Next::Drain; ++feeds, stream.next())
        next = feeder.feed(stream);
    QCOMPARE(next, StreamFeeder::Next::Drain);
    for (const QByteArray& write : std::as_const(stream.writes))
        QVERIFY2(write.size() % 4 == 0, qPrintable(QStringLiteral("a write of %1 bytes").arg(write.size())));
    QVERIFY(joined(stream.writes) == audio);
}

// Nothing until a second is read ahead; then what the room takes; again soon while the reader
// is behind; the end of the audio drains.
void StreamFeederTest::aSessionFromPrimingToItsEnd() {
    PcmRing ring(4 * kSecond);
    const quint64 session = ring.reset();
    const QByteArray audio = frames(2 * 44100 + 44100 / 2);
    FakeStream stream({2 * kSecond});
    StreamFeeder feeder(ring, session);
    QCOMPARE(feeder.feed(stream), StreamFeeder::Next::LookAgainSoon);

    QVERIFY(ring.push(session, audio.constData(), kSecond - 4));
    QCOMPARE(feeder.feed(stream), StreamFeeder::Next::LookAgainSoon);
    QVERIFY(stream.writes.isEmpty());

    QVERIFY(ring.push(session, audio.constData() + kSecond - 4, kSecond + 4));
    QCOMPARE(feeder.feed(stream), StreamFeeder::Next::WaitForRoom);
    QCOMPARE(joined(stream.writes), audio.left(2 * kSecond));

    // The stream has room again, and the reader is behind.
    QVERIFY(ring.push(session, audio.constData() + 2 * kSecond, 400));
    QCOMPARE(feeder.feed(stream), StreamFeeder::Next::LookAgainSoon);
    QVERIFY(ring.push(session, audio.constData() + 2 * kSecond + 400, audio.size() - 2 * kSecond - 400));
    ring.finish(session);
    QCOMPARE(feeder.feed(stream), StreamFeeder::Next::Drain);
    QVERIFY(joined(stream.writes) == audio);
}

void StreamFeederTest::anAbandonedSessionEnds() {
    PcmRing ring(2 * kSecond);
    const quint64 session = ring.reset();
    const QByteArray audio = frames(44100);
    QVERIFY(ring.push(session, audio.constData(), audio.size()));
    FakeStream stream({400});
    StreamFeeder feeder(ring, session);
    QCOMPARE(feeder.feed(stream), StreamFeeder::Next::WaitForRoom);
    ring.reset();
    QCOMPARE(feeder.feed(stream), StreamFeeder::Next::Abandoned);
    QCOMPARE(joined(stream.writes), audio.left(400));
}

QTEST_APPLESS_MAIN(StreamFeederTest)
#include "tst_streamfeeder.moc"
