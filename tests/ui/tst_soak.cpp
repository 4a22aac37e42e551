// Long runs of the disc commands and of the real CD audio device: whatever a session of many
// loads and plays leaves behind must not grow. The main window's memory, with its panes
// emptied, stays where it was after a warm-up; the device gives back every file descriptor and
// thread it took.

#include "disc/MMControl.h"
#include "files/ThreadsLeftBehind.h"
#include "sample-disc/SampleDisc.h"
#include "support/Controls.h"
#include "support/DeviceCommands.h"
#include "support/FixedSourceDevice.h"
#include "support/MemoryUse.h"
#include "support/NullSoundServer.h"
#include "support/RecordingDevice.h"
#include "support/TestSupport.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int kWarmUpCycles = 100;
constexpr int kCycles = 2000;
constexpr int kPaneClearEvery = 100;
constexpr int kDeviceCycles = 300;

int entriesOf(const QString& folder) {
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

int openDescriptors() {
    return entriesOf(QStringLiteral("/proc/self/fd"));
}

using TestSupport::threadNames;
using TestSupport::threads;

// The device's cycles stop after a random while; a failing run can be replayed with its seed.
quint32 randomSeed() {
    bool given = false;
    const uint seed = qEnvironmentVariable("PALVO_SOAK_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::system()->generate();
}

void trigger(QAction* action) {
    QVERIFY2(action->isEnabled(), qPrintable(action->objectName() + QStringLiteral(" is disabled")));
    action->trigger();
}
} // namespace

class SoakTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void discCommandsKeepMemoryFlat();
    void deviceGivesBackDescriptorsAndThreads();
    void cleanup();

private:
    void discCycle(Form1& w);
    void settle();

    const quint32 m_seed = randomSeed();
    // The threads of the program when no disc question is under way.
    int m_threadsIdle = 0;
    QString m_threadNamesIdle;
    QRandomGenerator m_random{m_seed};
};

void SoakTest::cleanup() {
    if (QTest::currentTestFailed())
        qWarning("The random delays came from seed %u: PALVO_SOAK_SEED=%u replays them", m_seed, m_seed);
}

// Before the heap is measured: the disc questions' threads, which end on their own a moment
// after they have answered, have ended and given back what they held.
void SoakTest::settle() {
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::seconds(5)));
    QTRY_VERIFY2_WITH_TIMEOUT(threads() == m_threadsIdle,
                              qPrintable(QStringLiteral("%1 threads now (%2), %3 at rest (%4)")
                                             .arg(threads())
                                             .arg(threadNames())
                                             .arg(m_threadsIdle)
                                             .arg(m_threadNamesIdle)),
                              5000);
    QCoreApplication::processEvents();
}

void SoakTest::discCycle(Form1& w) {
    trigger(control<QAction>(&w, "mnuFileLoad"));
    trigger(control<QAction>(&w, "mnuFilePlay"));
    trigger(control<QAction>(&w, "mnuFileReset"));
    trigger(control<QAction>(&w, "mnuFileULoad"));
    // What the event loop would do between the user's choices: paint, and delete what was
    // handed over for later deletion.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SoakTest::discCommandsKeepMemoryFlat() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const SampleDisc::Files disc = SampleDisc::write(root.filePath(QStringLiteral("disc")));
    QVERIFY2(disc.ok(), qPrintable(disc.error));

    auto commands = std::make_shared<QStringList>();
    Form1 w(std::make_unique<RecordingDevice>(commands));
    w.setCDPath(root.filePath(QStringLiteral("disc")) + QLatin1Char('/'));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    const auto emptyPanes = [&] {
        control<ConsolePane>(&w, "Text1")->clear();
        control<ConsolePane>(&w, "Text2")->clear();
        commands->clear();
    };
    m_threadsIdle = threads();
    m_threadNamesIdle = threadNames();
    for (int cycle = 0; cycle < kWarmUpCycles; ++cycle)
        discCycle(w);
    emptyPanes();
    settle();
    qint64 heapBefore = MemoryUse::heapInUse();
    qint64 residentBefore = MemoryUse::residentBytes();

    QElapsedTimer took;
    took.start();
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        discCycle(w);
        if (QTest::currentTestFailed())
            return;
        if (cycle % kPaneClearEvery == 0 && cycle < kCycles)
            emptyPanes();
        // Qt settles some caches of its own during the first rounds; a leak of ours shows as
        // growth over the second half as much as over the first.
        if (cycle == kCycles / 2) {
            settle();
            heapBefore = MemoryUse::heapInUse();
            residentBefore = MemoryUse::residentBytes();
        }
    }
    // The panes keep every line, the last cycle's included, and the listing is put back each time.
    QCOMPARE(control<ConsolePane>(&w, "Text1")->text().count(QStringLiteral("Loading music...done")),
             kPaneClearEvery);
    QVERIFY(control<ConsolePane>(&w, "Text1")
                ->text()
                .endsWith(QStringLiteral("SCU reset...done\r\nUnloading...done")));
    QVERIFY(!control<ConsolePane>(&w, "Text1")->text().contains(QStringLiteral("255  FF")));
    QCOMPARE(commands->size(), kPaneClearEvery * 8);

    emptyPanes();
    settle();
    const qint64 heapGrowth = MemoryUse::heapInUse() - heapBefore;
    const qint64 residentGrowth = MemoryUse::residentBytes() - residentBefore;
    qInfo("%d cycles in %lld ms; over the second half heap %s, resident %s", kCycles, took.elapsed(),
          qPrintable(MemoryUse::kilobytes(heapGrowth)), qPrintable(MemoryUse::kilobytes(residentGrowth)));
    // Sixteen bytes kept a cycle would show as 16 kB here.
    QVERIFY2(heapGrowth < 16 * 1024,
             qPrintable(QStringLiteral("the heap grew by ") + MemoryUse::kilobytes(heapGrowth)));
    if (!MemoryUse::underAddressSanitizer())
        QVERIFY2(residentGrowth < 2 * 1024 * 1024, qPrintable(QStringLiteral("the resident size grew by ") +
                                                              MemoryUse::kilobytes(residentGrowth)));
}

void SoakTest::deviceGivesBackDescriptorsAndThreads() {
    PALVO_REQUIRE_TOOL(NullSoundServer::installed(), "pulseaudio, parec and pactl are needed to play into a "
                                                     "sound server: scripts/packages.sh test installs them");
    NullSoundServer server;
    server.becomeDefault();
    QString error;
    QVERIFY2(server.start(error), qPrintable(error));
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const SampleDisc::Files disc = SampleDisc::write(root.filePath(QStringLiteral("disc")));
    QVERIFY2(disc.ok(), qPrintable(disc.error));

    const auto command = [](MMControl& control, const char* name) {
        sendCommand(control, QLatin1String(name));
    };
    const auto playUntilHeard = [&](MMControl& control) {
        command(control, "Open");
        command(control, "Play");
        QVERIFY(server.waitForStreams(true, 10000));
        command(control, "Stop");
        command(control, "Close");
        QVERIFY(server.waitForStreams(false, 10000));
    };
    const int descriptorsWithout = openDescriptors();
    const int threadsWithout = threads();
    {
        MMControl control(makeCdAudioDevice(disc.cue));
        // The first play brings up what the device keeps while it lives: its reader thread, the
        // output's thread and the connection to the sound server.
        playUntilHeard(control);
        const int descriptorsPlaying = openDescriptors();
        const int threadsPlaying = threads();
        QElapsedTimer took;
        took.start();
        for (int cycle = 1; cycle <= kDeviceCycles; ++cycle) {
            if (cycle % 50 == 0) {
                // Now and then all the way to the sound server and back.
                playUntilHeard(control);
                if (QTest::currentTestFailed())
                    return;
                continue;
            }
            command(control, "Open");
            command(control, "Play");
            QTest::qWait(int(m_random.bounded(25)));
            command(control, "Stop");
            command(control, "Close");
        }
        qInfo("%d device cycles in %lld ms", kDeviceCycles, took.elapsed());
        QVERIFY(server.waitForStreams(false, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), descriptorsPlaying, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(threads(), threadsPlaying, 5000);
    }
    // The device's threads and connection go with it, at once.
    QCOMPARE(openDescriptors(), descriptorsWithout);
    QCOMPARE(threads(), threadsWithout);
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
