/*
 * Measures CPU time, start and stop delays and peak memory of a CD audio player process against
 * paplay, and prints one table for each sound server. run() makes the disc image, its raw and FLAC
 * copies and a decode time; runOn() starts a server and records its sink; Runner plays the three
 * in turn and appends the values of each good run to Samples. Delays are differences between times
 * from the processes and times from the recording, so both have to use one clock. A server without
 * a single good run ends the whole benchmark with 1.
 */
#include "AudioBench.h"

#include "MonitorTap.h"
#include "ProcessStats.h"
#include "Spawn.h"
#include "Table.h"
#include "sample-disc/SampleDisc.h"
#include "support/NullSoundServer.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace AudioBench {

namespace {
// At 1.0 the device may use as much CPU time as paplay, but no more.
constexpr double kCpuRatioTarget = 1.0;
constexpr double kFirstSampleTargetMs = 50;
constexpr double kSilenceAfterStopTargetMs = 50;
constexpr double kMemoryIncreaseTargetMb = 30;
// A recorded sound this much shorter or longer than the track had a gap or came twice.
constexpr double kLengthTolerance = 0.05;

// One stream for the whole file, so that messages share a buffer and keep their order.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The lists run in parallel, one entry for each good run, and ratios are taken within a run, so
// that both sides saw the same machine load. A run that went wrong adds only to failed.
struct Samples {
    QList<double> deviceCpuPerMinute, paplayCpuPerMinute, cpuRatios;
    QList<double> flacCpuPerMinute, paplayAndDecodePerMinute, flacRatios;
    QList<double> deviceFirstMs, paplayFirstMs, firstRatios, deviceSecondFirstMs, deviceStopMs;
    QList<double> hwmBeforeMb, hwmPlayingMb, paplayPeakMb, memoryIncreaseMb;
    QHash<QString, QList<double>> threadCpu;
    int failed = 0;
};

// Splits each line at its first '=', so a value may hold further ones; lines without a key are
// passed over. A repeated key keeps its last value, which is why playDevice() reads the thread
// lines from the raw output instead.
QHash<QByteArray, QByteArray> keyValues(const QByteArray& output) {
    QHash<QByteArray, QByteArray> values;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

double mb(double kb) {
    return kb / 1024;
}

// For a 10 s track, 9.96 s passes and 9.90 s does not. A negative start means no sound was found,
// and a sound without an end has a negative length, which fails the comparison too.
bool rightLength(const MonitorTap::Sound& sound, int seconds) {
    return sound.startNs >= 0 && std::abs(sound.seconds - seconds) <= kLengthTolerance;
}

// Keeps references to the options and the tap, so both have to outlive it; runOn() sees to that.
class Runner {
public:
    Runner(const QString& server, const Options& options, const MonitorTap& tap, const QString& cue,
           const QString& flacCue, const QString& raw, double decodeCpu)
        : m_server(server), m_options(options), m_tap(tap), m_cue(cue), m_flacCue(flacCue), m_raw(raw),
          m_decodeCpu(decodeCpu) {}

    // One run of each, the device's player process on the BIN image and on the FLAC image, and
    // paplay; false when any went wrong.
    bool runOnce(int index, Samples& samples) {
        Measured device, flac, paplay;
        // Even runs go device, FLAC, paplay and odd runs the other way round, so that a steady
        // drift of the machine does not favour one side. The && chain stops at the first failure,
        // and nothing of that run is kept.
        const bool deviceFirst = index % 2 == 0;
        const bool ok = deviceFirst ? playDevice(m_cue, device) && settle() && playDevice(m_flacCue, flac) &&
                                          settle() && playPaplay(paplay)
                                    : playPaplay(paplay) && settle() && playDevice(m_flacCue, flac) &&
                                          settle() && playDevice(m_cue, device);
        if (!ok)
            return false;
        // With a 20 s track the factor is 3, so 0.05 s of CPU time counts as 0.15 s a minute.
        const double perMinute = 60.0 / m_options.seconds;
        samples.flacCpuPerMinute.append(flac.playingCpu * perMinute);
        // paplay gets raw samples, whereas the device has to decode the FLAC file as it plays;
        // adding one decode makes the two do the same work.
        samples.paplayAndDecodePerMinute.append((paplay.playingCpu + m_decodeCpu) * perMinute);
        samples.flacRatios.append(flac.playingCpu / (paplay.playingCpu + m_decodeCpu));
        samples.deviceCpuPerMinute.append(device.playingCpu * perMinute);
        samples.paplayCpuPerMinute.append(paplay.playingCpu * perMinute);
        samples.cpuRatios.append(device.playingCpu / paplay.playingCpu);
        samples.deviceFirstMs.append(device.firstMs);
        samples.paplayFirstMs.append(paplay.firstMs);
        samples.firstRatios.append(device.firstMs / paplay.firstMs);
        samples.deviceSecondFirstMs.append(device.secondFirstMs);
        samples.deviceStopMs.append(device.stopMs);
        samples.hwmBeforeMb.append(device.hwmBeforeMb);
        samples.hwmPlayingMb.append(device.hwmPlayingMb);
        samples.paplayPeakMb.append(paplay.hwmPlayingMb);
        samples.memoryIncreaseMb.append(device.hwmPlayingMb - device.hwmBeforeMb);
        // Stored as seconds for the whole track, unlike the CPU lists above; printTable() scales
        // them to a minute. The hash is empty unless the player was asked for its threads.
        for (auto thread = device.threadCpu.cbegin(); thread != device.threadCpu.cend(); ++thread)
            samples.threadCpu[thread.key()].append(thread.value());
        err() << QStringLiteral(
                     "%1 run %2: CPU %3 s against paplay's %4 s, first sample after %5 ms (%6 ms "
                     "again) against %7 ms, silent %8 ms after Stop, peak memory %9 MB from %10 MB\n")
                     .arg(m_server)
                     .arg(index + 1)
                     .arg(device.playingCpu, 0, 'f', 3)
                     .arg(paplay.playingCpu, 0, 'f', 3)
                     .arg(device.firstMs, 0, 'f', 0)
                     .arg(device.secondFirstMs, 0, 'f', 0)
                     .arg(paplay.firstMs, 0, 'f', 0)
                     .arg(device.stopMs, 0, 'f', 0)
                     .arg(device.hwmPlayingMb, 0, 'f', 1)
                     .arg(device.hwmBeforeMb, 0, 'f', 1);
        // Without the flush the line would stay in the stream's buffer while the next run plays.
        err().flush();
        return true;
    }

private:
    // Results of one player in one run. playPaplay() fills only the CPU time, the first delay and
    // the peak; the other fields stay 0 and are not read for it.
    struct Measured {
        double playingCpu = 0;
        double firstMs = 0;
        double secondFirstMs = 0;
        double stopMs = 0;
        double hwmBeforeMb = 0;
        double hwmPlayingMb = 0;
        QHash<QString, double> threadCpu;
    };

    // Returns false so that a caller can report and give up in one statement.
    bool fail(const QString& why) {
        err() << m_server << ": skipped a run: " << why << '\n';
        err().flush();
        return false;
    }

    // The sound that started after afterNs, once the recording shows its end.
    MonitorTap::Sound soundAfter(qint64 afterNs) const {
        MonitorTap::Sound sound = m_tap.firstSoundAfter(afterNs);
        // The recording can lag behind a player that has already exited, so this looks again every
        // 20 ms, for about two seconds at most. On a timeout the last find is returned as it is,
        // and the caller has to check it.
        for (int waited = 0; sound.seconds < 0 && waited < 2000; waited += 20) {
            QThread::msleep(20);
            sound = m_tap.firstSoundAfter(afterNs);
        }
        return sound;
    }

    // The sink goes quiet between two players, so that each one's sound is its own.
    static bool settle() {
        // The result is always true, only so that the pause can stand in the && chains of
        // runOnce().
        QThread::msleep(500);
        return true;
    }

    // One process opens and plays twice. The first playing gives the CPU time, length and first
    // delay; the second gives the delay in a process already warmed up and the time to silence
    // after Stop.
    bool playDevice(const QString& cue, Measured& measured) {
        QStringList arguments{QStringLiteral("--play"), cue, QStringLiteral("--seconds"),
                              QString::number(m_options.seconds)};
        if (m_options.threads)
            arguments.append(QStringLiteral("--threads"));
        const Spawned player = spawnAndWait(m_options.self, arguments);
        if (!player.succeeded)
            return fail(QStringLiteral("the device's player process failed"));
        const auto values = keyValues(player.output);
        // A key the process did not print reads as 0.
        const qint64 openNs = values.value("open_ns").toLongLong();
        const qint64 secondOpenNs = values.value("second_open_ns").toLongLong();
        const MonitorTap::Sound sound = soundAfter(openNs);
        const MonitorTap::Sound again = soundAfter(secondOpenNs);
        if (!rightLength(sound, m_options.seconds))
            return fail(QStringLiteral("the device's sound lasted %1 s").arg(sound.seconds));
        // Start plus length is the sound's end. Had the CPU time been taken before it, the last
        // part of playing would be left out and the device would look cheaper: a 10 s sound
        // starting at 2 s needs a reading at 12 s or later.
        if (sound.startNs + qint64(sound.seconds * 1e9) > values.value("measured_ns").toLongLong())
            return fail(QStringLiteral("the device still played when its CPU time was taken"));
        // Compared as text, so that a missing line fails the run as well, where a conversion would
        // turn it into 0.
        if (values.value("streams_after") != "0")
            return fail(QStringLiteral("the device kept its stream after the track"));
        // The second playing is cut off by Stop, so its length is not checked, only that it began
        // and ended.
        if (again.startNs < 0 || again.endNs < 0)
            return fail(QStringLiteral("the device's second Play made no sound, or no end"));
        measured.playingCpu = values.value("cpu_s").toDouble();
        // An open at 5.000 s and a sound at 5.032 s give 32 ms.
        measured.firstMs = ms(sound.startNs - openNs);
        measured.secondFirstMs = ms(again.startNs - secondOpenNs);
        measured.stopMs = ms(again.endNs - values.value("stop_ns").toLongLong());
        measured.hwmBeforeMb = mb(values.value("hwm_before_kb").toDouble());
        measured.hwmPlayingMb = mb(values.value("hwm_playing_kb").toDouble());
        for (const QByteArray& line : player.output.split('\n'))
            if (line.startsWith("thread_cpu_s=")) {
                // The prefix is 13 characters long. What follows is the time, a blank and the
                // thread's name, which may hold blanks of its own; threads of the same name are
                // added together.
                const QByteArray value = line.mid(13);
                const qsizetype blank = value.indexOf(' ');
                measured.threadCpu[QString::fromUtf8(value.mid(blank + 1))] += value.left(blank).toDouble();
            }
        return true;
    }

    bool playPaplay(Measured& measured) {
        // Raw samples carry no header, so their format is spelled out here and has to match what
        // SampleDisc::audio() makes. The sink is the one that runOn() records.
        const Spawned paplay = spawnAndWait(QStringLiteral("paplay"),
                                            {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                             QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                                             QStringLiteral("--device=test_sink"), m_raw});
        if (!paplay.succeeded)
            return fail(QStringLiteral("paplay failed"));
        const MonitorTap::Sound sound = soundAfter(paplay.startedNs);
        if (!rightLength(sound, m_options.seconds))
            return fail(QStringLiteral("paplay's sound lasted %1 s").arg(sound.seconds));
        // paplay does nothing but play: all its time is playing time.
        measured.playingCpu = paplay.cpuSeconds;
        // Counted from the start of the process, so paplay's own start-up is included, while the
        // device's delay counts from its open.
        measured.firstMs = ms(sound.startNs - paplay.startedNs);
        measured.hwmPlayingMb = mb(double(paplay.peakKb));
        return true;
    }

    QString m_server;
    const Options& m_options;
    const MonitorTap& m_tap;
    QString m_cue;
    QString m_flacCue;
    QString m_raw;
    double m_decodeCpu;
};

// The audio track as a FLAC file beside the disc's data track, with its own cue sheet.
QString writeFlacImage(const QString& folder, const SampleDisc::Options& disc,
                       const SampleDisc::Files& files) {
    const QString flac = folder + QStringLiteral("/track.flac");
    SF_INFO info{};
    info.samplerate = SampleDisc::kSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(flac).constData(), SFM_WRITE, &info);
    if (!file)
        return {};
    const QByteArray pcm = SampleDisc::audio(disc);
    // A frame is two 16-bit samples, 4 bytes: 176400 bytes are 44100 frames.
    const sf_count_t frames = pcm.size() / 4;
    const bool written =
        sf_writef_short(file, reinterpret_cast<const short*>(pcm.constData()), frames) == frames;
    // The close comes first in the test, so the file is closed even after a failed write; an error
    // while finishing the file counts as a failure too.
    if (sf_close(file) != 0 || !written)
        return {};
    const QString cue = folder + QStringLiteral("/flac.cue");
    QFile sheet(cue);
    if (!sheet.open(QIODevice::WriteOnly))
        return {};
    // Both files are named without a folder, so the sheet has to lie beside them.
    sheet.write("FILE \"" + QFile::encodeName(QFileInfo(files.bin).fileName()) +
                "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                "FILE \"track.flac\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
    return cue;
}

// The CPU time of decoding the FLAC file once with libsndfile, the least of three tries.
double decodeCpuSeconds(const QString& flac) {
    // Below zero means no try has finished yet; the same value tells the caller that the file did
    // not open.
    double least = -1;
    for (int run = 0; run < 3; ++run) {
        // This counts the CPU time of the benchmark's own process, so opening and closing the file
        // are part of the figure. The least of the tries is the one least disturbed by other work.
        const double before = ProcessStats::cpuSeconds();
        // libsndfile wants the format field zeroed before it opens a file for reading.
        SF_INFO info{};
        SNDFILE* file = sf_open(QFile::encodeName(flac).constData(), SFM_READ, &info);
        if (!file)
            return -1;
        // Room for 44100 stereo frames, since the read below counts frames and not samples. The
        // decoded samples are dropped; only the time matters.
        std::vector<short> block(44100 * 2);
        while (sf_readf_short(file, block.data(), 44100) > 0) {
        }
        sf_close(file);
        const double took = ProcessStats::cpuSeconds() - before;
        least = least < 0 ? took : std::min(least, took);
    }
    return least;
}

QString machine() {
    QString model;
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly))
        for (const QByteArray& line : cpuinfo.readAll().split('\n'))
            if (line.startsWith("model name")) {
                model = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                // The file repeats the model for each processor, so the first one is enough.
                // Without such a line the model stays empty and only the thread count is given.
                break;
            }
    return QStringLiteral("%1 x %2").arg(QThread::idealThreadCount()).arg(model);
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    // The first field is the average over one minute; the result is empty when the file cannot be
    // read.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().split(' ').value(0)) : QString();
}

QString serverName(NullSoundServer::Kind kind) {
    return kind == NullSoundServer::Kind::PulseAudio ? QStringLiteral("PulseAudio")
                                                     : QStringLiteral("PipeWire's pulse server");
}

void printTable(const Options& options, const QString& server, const Samples& samples) {
    Table table;
    // Judges the median of the per-run ratios, which can differ from the ratio of the two medians
    // in the same row.
    const auto cpuTarget = [](const QList<double>& ratios) {
        return Table::median(ratios) <= kCpuRatioTarget;
    };
    // Each target is set right after the row it judges, so the two calls have to stay together.
    table.add(QStringLiteral("CPU per minute of playback, s"), samples.deviceCpuPerMinute,
              samples.paplayCpuPerMinute, samples.cpuRatios, 3);
    table.setTarget(QStringLiteral("ratio <= %1x").arg(kCpuRatioTarget), cpuTarget(samples.cpuRatios));
    table.add(QStringLiteral("FLAC track: CPU per minute (paplay: + one decode), s"),
              samples.flacCpuPerMinute, samples.paplayAndDecodePerMinute, samples.flacRatios, 3);
    table.setTarget(QStringLiteral("ratio <= %1x").arg(kCpuRatioTarget), cpuTarget(samples.flacRatios));
    table.add(QStringLiteral("First sample after Open+Play (paplay: its start), ms"), samples.deviceFirstMs,
              samples.paplayFirstMs, samples.firstRatios, 0);
    // The target is on the device's own milliseconds; the ratio to paplay is shown but not judged.
    table.setTarget(QStringLiteral("<= %1 ms").arg(kFirstSampleTargetMs),
                    Table::median(samples.deviceFirstMs) <= kFirstSampleTargetMs);
    table.add(QStringLiteral("First sample, Open+Play again in the process, ms"), samples.deviceSecondFirstMs,
              {}, {}, 0);
    table.setTarget(QStringLiteral("<= %1 ms").arg(kFirstSampleTargetMs),
                    Table::median(samples.deviceSecondFirstMs) <= kFirstSampleTargetMs);
    table.add(QStringLiteral("Last sound at the sink after Stop, ms"), samples.deviceStopMs, {}, {}, 0);
    table.setTarget(QStringLiteral("<= %1 ms").arg(kSilenceAfterStopTargetMs),
                    Table::median(samples.deviceStopMs) <= kSilenceAfterStopTargetMs);
    table.add(QStringLiteral("Peak memory before the device, MB"), samples.hwmBeforeMb, {}, {}, 1);
    table.add(QStringLiteral("Peak memory after playing, MB"), samples.hwmPlayingMb, samples.paplayPeakMb, {},
              1);
    table.add(QStringLiteral("Peak memory increase, MB"), samples.memoryIncreaseMb, {}, {}, 1);
    // Unlike the other targets this one is strict: a median of exactly 30 MB misses it.
    table.setTarget(QStringLiteral("< %1 MB").arg(kMemoryIncreaseTargetMb),
                    Table::median(samples.memoryIncreaseMb) < kMemoryIncreaseTargetMb);

    QTextStream out(stdout);
    out << QStringLiteral("\n%1: %2 runs\n\n").arg(server).arg(samples.cpuRatios.size());
    out << table.text();
    if (!samples.threadCpu.isEmpty()) {
        out << "\nDevice CPU per minute of playback by thread, s (median):\n";
        for (auto thread = samples.threadCpu.cbegin(); thread != samples.threadCpu.cend(); ++thread)
            out << QStringLiteral("  %1 %2\n")
                       .arg(thread.key(), -20)
                       .arg(Table::median(thread.value()) * 60.0 / options.seconds, 0, 'f', 3);
    }
    if (samples.failed)
        out << QStringLiteral("\n%1 runs went wrong and are left out (see above).\n").arg(samples.failed);
}

// The runs on one sound server, into its null sink; false when it cannot be started.
bool runOn(NullSoundServer::Kind kind, const Options& options, const QString& cue, const QString& flacCue,
           const QString& raw, double decodeCpu, Samples& samples) {
    const QString name = serverName(kind);
    NullSoundServer server(kind);
    // Neither player is told which server to use, so this has to be settled before any of them is
    // spawned.
    server.becomeDefault();
    QString error;
    if (!server.start(error)) {
        err() << name << " did not start: " << error << '\n';
        return false;
    }
    // Declared after the server, so that the recording is taken down before the server it records
    // from.
    MonitorTap tap(QStringLiteral("test_sink"));
    if (!tap.start(error)) {
        err() << "cannot record " << name << "'s sink: " << error << '\n';
        return false;
    }
    Runner runner(name, options, tap, cue, flacCue, raw, decodeCpu);
    // A failed run is counted but not repeated, so the table may rest on fewer runs than were
    // asked for.
    for (int index = 0; index < options.runs; ++index)
        if (!runner.runOnce(index, samples))
            ++samples.failed;
    return !samples.cpuRatios.isEmpty();
}
} // namespace

int run(const Options& options) {
    if (!NullSoundServer::installed() || QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty()) {
        err() << "pulseaudio, pactl, parec and paplay are needed (Debian: pulseaudio pulseaudio-utils)\n";
        return 1;
    }
    const QString loadBefore = loadAverage();
    // The players read their files from this folder, so it has to last until the final run is
    // over.
    QTemporaryDir temp;
    SampleDisc::Options disc;
    disc.audioSeconds = options.seconds;
    // With a BIN for each track, flac.cue can take over the data track's file and put the FLAC
    // file in place of the audio track.
    disc.filePerTrack = true;
    const SampleDisc::Files files = SampleDisc::write(temp.filePath(QStringLiteral("disc")), disc);
    QFile raw(temp.filePath(QStringLiteral("track.raw")));
    if (!files.ok() || !raw.open(QIODevice::WriteOnly) || raw.write(SampleDisc::audio(disc)) < 0) {
        err() << "cannot write the disc image: " << files.error << '\n';
        return 1;
    }
    // Writes out what is still buffered, since paplay opens the file by name from another process.
    raw.close();
    const QString flacCue = writeFlacImage(temp.filePath(QStringLiteral("disc")), disc, files);
    const double decodeCpu = decodeCpuSeconds(temp.filePath(QStringLiteral("disc/track.flac")));
    if (flacCue.isEmpty() || decodeCpu < 0) {
        err() << "cannot write or decode the FLAC track\n";
        return 1;
    }

    QList<NullSoundServer::Kind> kinds{NullSoundServer::Kind::PulseAudio};
    // PipeWire is optional only at this point: once it is in the list, it has to give at least one
    // good run like PulseAudio.
    if (NullSoundServer::installed(NullSoundServer::Kind::PipeWire))
        kinds.append(NullSoundServer::Kind::PipeWire);
    else
        err() << "PipeWire is left out: pipewire, wireplumber, pipewire-pulse and dbus-daemon are needed\n";
    QList<Samples> results;
    for (const NullSoundServer::Kind kind : kinds) {
        Samples samples;
        if (!runOn(kind, options, files.cue, flacCue, raw.fileName(), decodeCpu, samples)) {
            err() << "no run on " << serverName(kind) << " succeeded\n";
            // Tables are printed only after every server has finished, so results already gathered
            // from an earlier one are not shown.
            return 1;
        }
        // Added in the order of kinds; the printing loop below pairs the two lists by index.
        results.append(samples);
    }

    QTextStream out(stdout);
    out << QStringLiteral(
               "CD audio device against paplay: a %1 s track of a BIN/CUE image with one BIN a track, and as "
               "a "
               "FLAC file; each run takes turns, into the null sink of each sound server; median (min-max)\n")
               .arg(options.seconds);
    out << QStringLiteral("Machine: %1; load average %2 before, %3 after\n")
               .arg(machine(), loadBefore, loadAverage());
    // printTable() writes to stdout through a stream of its own, so without this flush the heading
    // could come out after the tables.
    out.flush();
    for (qsizetype i = 0; i < kinds.size(); ++i)
        printTable(options, serverName(kinds[i]), results[i]);
    return 0;
}

} // namespace AudioBench
