#include "DevicePlayback.h"

#include "ProcessStats.h"
#include "Spawn.h"
#include "cdaudio/playback/CdAudioPlayer.h"
#include "disc/MMControl.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

namespace DevicePlayback {

namespace {
// After the track's own length: the time to start and the stream's buffer playing out.
constexpr int kPlayOutMs = 3000;
constexpr int kSecondPlayMs = 1500;
// Long enough for the sink to show the silence after the Stop.
constexpr int kAfterStopMs = 300;

void waitMs(int ms) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}

// The streams that play into the sound server now, as pactl lists them.
int playingStreams() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000))
        return -1;
    return int(pactl.readAllStandardOutput().count('\n'));
}

void sendAll(MMControl& control, const QStringList& commands) {
    for (const QString& command : commands) {
        if (command == QLatin1String("Open"))
            control.open({});
        else if (command == QLatin1String("Play"))
            control.play();
        else if (command == QLatin1String("Stop"))
            control.stop();
        else
            control.close();
    }
}
} // namespace

int run(const QString& cue, int seconds, bool threads) {
    QLoggingCategory::setFilterRules(QStringLiteral("palvo.*.debug=false"));
    QTextStream out(stdout);
    out << "hwm_before_kb=" << ProcessStats::statusKb("VmHWM") << '\n';
    out << "rss_before_kb=" << ProcessStats::statusKb("VmRSS") << '\n';

    const double cpuBefore = ProcessStats::cpuSeconds();
    MMControl control(
        std::make_unique<CdAudioPlayer>(CdReader::SourceLookup([cue](const DiscPlace&) { return cue; })));
    const qint64 openNs = steadyNs();
    sendAll(control, {QStringLiteral("Open"), QStringLiteral("Play")});
    waitMs(seconds * 1000 + kPlayOutMs);
    out << "cpu_s=" << ProcessStats::cpuSeconds() - cpuBefore << '\n';
    out << "measured_ns=" << steadyNs() << '\n';
    out << "hwm_playing_kb=" << ProcessStats::statusKb("VmHWM") << '\n';
    out << "open_ns=" << openNs << '\n';
    if (threads)
        for (const ProcessStats::ThreadCpu& thread : ProcessStats::threadCpu())
            out << "thread_cpu_s=" << thread.seconds << ' ' << thread.name << '\n';
    out << "streams_after=" << playingStreams() << '\n';

    // Played again in the same process, the sound server is already connected; then stopped.
    const qint64 secondOpenNs = steadyNs();
    sendAll(control, {QStringLiteral("Open"), QStringLiteral("Play")});
    out << "second_open_ns=" << secondOpenNs << '\n';
    waitMs(kSecondPlayMs);
    out << "stop_ns=" << steadyNs() << '\n';
    sendAll(control, {QStringLiteral("Stop"), QStringLiteral("Close")});
    waitMs(kAfterStopMs);
    return 0;
}

} // namespace DevicePlayback
