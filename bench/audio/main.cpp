/*
 * Checks the command line, then takes one of two roles. With the play option it plays the given
 * disc image in this process and returns that result; otherwise it fills in the options and hands
 * the whole benchmark to AudioBench.
 */
#include "AudioBench.h"
#include "DevicePlayback.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures the CD audio device's CPU time, time to the first sample and peak memory against paplay."));
    parser.addHelpOption();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs of each player."),
                                  QStringLiteral("count"), QStringLiteral("5"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of the audio track."),
                                     QStringLiteral("seconds"), QStringLiteral("20"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Also show the device's CPU time by thread."));
    // The benchmark starts itself again with this to play the device in a process of its own.
    QCommandLineOption play(QStringLiteral("play"), QStringLiteral("Play the disc image's audio track once."),
                            QStringLiteral("cue"));
    play.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({runs, seconds, threads, play});
    // Help and unknown options end the process here.
    parser.process(app);

    const int trackSeconds = parser.value(seconds).toInt();
    // toInt() gives 0 for text that is no number, so "abc" is refused just like 0 or -3.
    // showHelp() exits with code 2, so neither role sees a value below 1.
    if (trackSeconds < 1 || parser.value(runs).toInt() < 1)
        parser.showHelp(2);
    if (parser.isSet(play))
        return DevicePlayback::run(parser.value(play), trackSeconds, parser.isSet(threads));
    AudioBench::Options options;
    options.runs = parser.value(runs).toInt();
    options.seconds = trackSeconds;
    options.threads = parser.isSet(threads);
    // Needs the application object made above to find the executable's path.
    options.self = QCoreApplication::applicationFilePath();
    return AudioBench::run(options);
}
