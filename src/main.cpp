#include "cdaudio/playback/CdAudioPlayer.h"
#include "core/CommandLine.h"
#include "core/Version.h"
#include "files/ThreadsLeftBehind.h"
#include "ui/windows/Startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}
} // namespace

int main(int argc, char* argv[]) {
    // The command line is answered before Qt looks for a display, so that --help and --version
    // work where there is none, and a mistyped option opens no window.
    if (const std::optional<CommandLineAnswer> answer = answerCommandLine(argumentsOf(argc, argv))) {
        std::fputs(answer->output.toLocal8Bit().constData(), stdout);
        std::fputs(answer->error.toLocal8Bit().constData(), stderr);
        return answer->exitCode;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Palvo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(palvoVersion));
    QApplication app(argc, argv);
    // Ties the windows to the desktop's menu entry, which carries the name and the icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(palvoAppId));
    Startup startup([] { return CdAudioPlayer::forTheProgram(); });
    if (!startup.begin())
        return 1;
    const int status = app.exec();
    // The main window has gone, and the CD audio device with it. A reader thread that a drive
    // still holds in a read, or a disc question that a silent mount still holds, would run on
    // while the application and the statics are destroyed: the program then ends without
    // destroying them.
    if (!ThreadsLeftBehind::endAll(std::chrono::seconds(2))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
