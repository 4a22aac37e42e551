/*
 * Parses the arguments once and turns them into an answer to print with an exit code, or into
 * nothing when the program should start. Qt's options are registered beside the program's own only
 * so that the parser accepts them; their values are never looked at.
 */
#include "core/CommandLine.h"

#include "core/Version.h"

#include <QCommandLineParser>

namespace {
// What QGuiApplication and QApplication take off the command line themselves; they pass the
// parse untouched so that Qt still sees them.
const char* const qtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",      "style",
    "stylesheet"};
// These stand alone: listed with the others, they would swallow the argument after them.
const char* const qtFlags[] = {"reverse", "widgetcount"};

const QString usage =
    QStringLiteral("Usage: palvo [options]\n"
                   "\n"
                   "Palvo, a desktop front end for a Sega Saturn emulator. Started without\n"
                   "options, it shows its window and reads Palvo.ini in its program folder.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help     Show this help and end.\n"
                   "  -v, --version  Show the version and end.\n"
                   "\n"
                   "Qt's own options, such as -platform and -style, are passed on to Qt.\n");
} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are written with one dash, like -platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // In the one-dash mode set above, -hv is a single unknown name, not -h and -v together.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Naming a value makes the parser take the next argument with the option; otherwise the
    // offscreen of "-platform offscreen" would be reported as unexpected.
    for (const char* name : qtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : qtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    if (!parser.parse(arguments))
        return CommandLineAnswer{2, QString(), QStringLiteral("palvo: %1\n").arg(parser.errorText())};
    // Errors come before the answers, so --help with a stray word ends with code 2 and no usage.
    // Only the first stray word is named.
    if (!parser.positionalArguments().isEmpty()) {
        return CommandLineAnswer{2, QString(),
                                 QStringLiteral("palvo: Unexpected argument '%1'.\n")
                                     .arg(parser.positionalArguments().constFirst())};
    }
    // Help wins when both options are given.
    if (parser.isSet(help))
        return CommandLineAnswer{0, usage, QString()};
    if (parser.isSet(version))
        return CommandLineAnswer{0, QStringLiteral("Palvo %1\n").arg(QString::fromLatin1(palvoVersion)),
                                 QString()};
    return std::nullopt;
}
