#include "support/NullSoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace {
bool alive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}
} // namespace

NullSoundServer::NullSoundServer() {
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

NullSoundServer::~NullSoundServer() {
    kill();
}

bool NullSoundServer::installed() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

void NullSoundServer::becomeDefault() const {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qunsetenv("PULSE_SERVER");
}

QProcessEnvironment NullSoundServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // The daemon keeps its cookie and state here rather than in the user's home.
    env.insert(QStringLiteral("HOME"), m_runtime.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    return env;
}

bool NullSoundServer::run(const QString& program, const QStringList& arguments, QString& output) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        output = QStringLiteral("%1 did not finish").arg(program);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        output = QStringLiteral("%1 failed: %2")
                     .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

bool NullSoundServer::start(QString& error) {
    if (!run(QStringLiteral("pulseaudio"),
             {QStringLiteral("--daemonize=yes"), QStringLiteral("--system=false"), QStringLiteral("-n"),
              QStringLiteral("--exit-idle-time=20"), QStringLiteral("--log-target=stderr"),
              QStringLiteral("--load=module-null-sink sink_name=test_sink rate=44100 channels=2 norewinds=1"),
              QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1")},
             error))
        return false;
    if (!waitUntil([this] { return isRunning(); }, 5000)) {
        error = QStringLiteral("the sound server wrote no process id");
        return false;
    }
    return true;
}

qint64 NullSoundServer::daemonPid() const {
    QFile file(m_runtime.filePath(QStringLiteral("pulse/pid")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

bool NullSoundServer::isRunning() const {
    return alive(daemonPid());
}

void NullSoundServer::kill() {
    const qint64 pid = daemonPid();
    if (!alive(pid))
        return;
    ::kill(pid_t(pid), SIGTERM);
    if (!waitUntil([pid] { return !alive(pid); }, 5000)) {
        ::kill(pid_t(pid), SIGKILL);
        waitUntil([pid] { return !alive(pid); }, 5000);
    }
    QFile::remove(m_runtime.filePath(QStringLiteral("pulse/pid")));
}

void NullSoundServer::freeze() {
    const qint64 pid = daemonPid();
    if (!alive(pid))
        return;
    // Should the test die before it thaws the server, the server goes on by itself after a
    // while and then quits when idle, instead of staying stopped for good. The helper keeps
    // none of the test's output open, so that nobody waits for it.
    QProcess thawer;
    thawer.setProgram(QStringLiteral("sh"));
    thawer.setArguments({QStringLiteral("-c"), QStringLiteral("sleep 60; kill -CONT %1").arg(pid)});
    thawer.setStandardInputFile(QProcess::nullDevice());
    thawer.setStandardOutputFile(QProcess::nullDevice());
    thawer.setStandardErrorFile(QProcess::nullDevice());
    thawer.startDetached(&m_thawer);
    ::kill(pid_t(pid), SIGSTOP);
}

void NullSoundServer::thaw() {
    if (const qint64 pid = daemonPid(); alive(pid))
        ::kill(pid_t(pid), SIGCONT);
    // The helper was started detached, in a process group of its own with its sleep: end both.
    if (alive(m_thawer)) {
        const pid_t group = ::getpgid(pid_t(m_thawer));
        if (group > 1 && group != ::getpgrp())
            ::kill(-group, SIGTERM);
    }
    m_thawer = 0;
}

QStringList NullSoundServer::playingStreams() const {
    QString listing;
    if (!run(QStringLiteral("pactl"),
             {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, listing))
        return {QStringLiteral("(pactl failed)")};
    QStringList ids;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids.append(line.section(QLatin1Char('\t'), 0, 0));
    return ids;
}

MonitorRecording::MonitorRecording(const NullSoundServer& server, const QString& path) : m_path(path) {
    m_parec.setProcessEnvironment(server.environment());
}

MonitorRecording::~MonitorRecording() {
    stop();
}

bool MonitorRecording::start(QString& error) {
    m_parec.setStandardOutputFile(m_path, QIODevice::Truncate);
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("-d"), QStringLiteral("test_sink.monitor"), QStringLiteral("--raw"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                   QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
    if (!m_parec.waitForStarted(5000)) {
        error = QStringLiteral("parec did not start");
        return false;
    }
    if (!waitUntil([this] { return QFileInfo(m_path).size() > 0; }, 5000)) {
        error = QStringLiteral("parec recorded nothing: %1")
                    .arg(QString::fromLocal8Bit(m_parec.readAllStandardError()));
        return false;
    }
    return true;
}

void MonitorRecording::stop() {
    if (m_parec.state() == QProcess::NotRunning)
        return;
    m_parec.terminate();
    if (!m_parec.waitForFinished(5000)) {
        m_parec.kill();
        m_parec.waitForFinished();
    }
}

QByteArray MonitorRecording::pcm() const {
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool NullSoundServer::waitForStreams(bool playing, int ms) const {
    const QDeadlineTimer deadline(ms);
    while (playingStreams().isEmpty() == playing) {
        if (deadline.hasExpired())
            return false;
        // pactl answers in a few milliseconds; meanwhile this thread's events go on.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}
