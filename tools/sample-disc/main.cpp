/*
 * Turns the command line into an Options value and hands it to SampleDisc::write, which does all
 * the file work. Bad usage or values end with exit code 2 before anything is written, and a failed
 * write ends with 1.
 */
#include "sample-disc/SampleDisc.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes Palvo's sample disc, a BIN/CUE image with a data track and a tone."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where to write the image."));
    // Supplies the default values shown in the help, so they follow the struct when it changes.
    const SampleDisc::Options defaults;
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Base name of the .bin and .cue."),
                                  QStringLiteral("name"), defaults.baseName);
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of the audio track."),
                                     QStringLiteral("seconds"), QString::number(defaults.audioSeconds));
    const QCommandLineOption dataSectors(QStringLiteral("data-sectors"),
                                         QStringLiteral("Length of the data track in sectors."),
                                         QStringLiteral("sectors"), QString::number(defaults.dataSectors));
    const QCommandLineOption dataOnly(QStringLiteral("data-only"),
                                      QStringLiteral("Leave out the audio track."));
    const QCommandLineOption oneFile(QStringLiteral("one-file"),
                                     QStringLiteral("Write one BIN for both tracks instead of one a track."));
    parser.addOptions({name, seconds, dataSectors, dataOnly, oneFile});
    // Exits the process itself for --help or an unknown option, so the code below sees only
    // arguments that parsed.
    parser.process(app);

    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << parser.helpText();
        return 2;
    }
    SampleDisc::Options options;
    options.baseName = parser.value(name);
    options.withAudioTrack = !parser.isSet(dataOnly);
    // Inverts the flag: without --one-file this is true, although Options itself defaults to
    // false.
    options.filePerTrack = !parser.isSet(oneFile);
    bool secondsOk = false;
    bool sectorsOk = false;
    // toInt gives 0 for text such as "abc", and 0 seconds passes the range check below, so only
    // the flag tells the two apart.
    options.audioSeconds = parser.value(seconds).toInt(&secondsOk);
    options.dataSectors = parser.value(dataSectors).toInt(&sectorsOk);
    if (!secondsOk || !sectorsOk || options.audioSeconds < 0 || options.dataSectors < 1 ||
        options.baseName.isEmpty()) {
        err << "make-sample-disc: invalid option value\n";
        return 2;
    }

    const SampleDisc::Files files = SampleDisc::write(parser.positionalArguments().first(), options);
    if (!files.ok()) {
        err << "make-sample-disc: " << files.error << '\n';
        return 1;
    }
    return 0;
}
