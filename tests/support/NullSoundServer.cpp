#include "support/NullSoundServer.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
bool alive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

constexpr qint64 kSettledBytes = 44100 * 4 / 4;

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

NullSoundServer::NullSoundServer(Kind kind) : m_kind(kind) {
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

NullSoundServer::~NullSoundServer() {
    kill();
}

bool NullSoundServer::installed(Kind kind) {
    const QStringList needed =
        kind == Kind::PulseAudio
            ? QStringList{QStringLiteral("pulseaudio")}
            : QStringList{QStringLiteral("pipewire"),       QStringLiteral("wireplumber"),
                          QStringLiteral("pipewire-pulse"), QStringLiteral("pw-cli"),
                          QStringLiteral("pw-metadata"),    QStringLiteral("dbus-daemon")};
    for (const QString& program : needed + QStringList{QStringLiteral("parec"), QStringLiteral("pactl")})
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
    return true;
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
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_runtime.filePath(QStringLiteral("state")));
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

QString NullSoundServer::serverScript() {
    return TestSupport::sourceDir() + QStringLiteral("/tests/support/sound_server.sh");
}

bool NullSoundServer::start(QString& error) {
    return m_kind == Kind::PulseAudio ? startPulseAudio(error) : startPipeWire(error);
}

bool NullSoundServer::startPulseAudio(QString& error) {
    if (!run(QStringLiteral("bash"),
             {serverScript(), QStringLiteral("pulseaudio"), QStringLiteral("--daemonize=yes"),
              QStringLiteral("--exit-idle-time=20"), QStringLiteral("--log-target=stderr")},
             error))
        return false;
    if (!waitUntil([this] { return isRunning(); }, 5000)) {
        error = QStringLiteral("the sound server wrote no process id");
        return false;
    }
    return true;
}

// The script starts the bus, pipewire, wireplumber and pipewire-pulse in that order, holds the
// clock at 44.1 kHz and makes and chooses the null sink, as for the end-to-end runs; it says
// "ready" with the pulse server's process id and the frames of its cycle (of four bytes each, in
// the sink's 16-bit stereo), and stays to end the parts when it is ended.
bool NullSoundServer::startPipeWire(QString& error) {
    kill();
    m_pipeWire = std::make_unique<QProcess>();
    m_pipeWire->setProcessEnvironment(environment());
    // Should the test die, the script still hears of it, and ends the parts.
    m_pipeWire->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_pipeWire->start(QStringLiteral("bash"), {serverScript(), QStringLiteral("pipewire"), m_runtime.path()});
    waitUntil(
        [this] {
            m_pipeWire->waitForReadyRead(100);
            return m_pipeWire->canReadLine() || m_pipeWire->state() == QProcess::NotRunning;
        },
        60000);
    const QList<QByteArray> said = m_pipeWire->readLine().simplified().split(' ');
    if (said.size() == 3 && said[0] == "ready") {
        m_pipeWirePulse = said[1].toLongLong();
        m_cycleBytes = said[2].toLongLong() * 4;
        return true;
    }
    error = QStringLiteral("PipeWire did not start: %1%2")
                .arg(QString::fromLocal8Bit(m_pipeWire->readAllStandardError()).trimmed(), partsSaid());
    kill();
    return false;
}

QString NullSoundServer::partsSaid() const {
    QString said;
    const QDir logs(m_runtime.path());
    for (const QString& name :
         logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile log(logs.filePath(name));
        if (log.open(QIODevice::ReadOnly))
            said += QStringLiteral("\n%1: %2").arg(name, QString::fromLocal8Bit(log.readAll().right(600)));
    }
    return said;
}

qint64 NullSoundServer::daemonPid() const {
    if (m_kind == Kind::PipeWire)
        return m_pipeWire ? m_pipeWirePulse : 0;
    QFile file(m_runtime.filePath(QStringLiteral("pulse/pid")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

bool NullSoundServer::isRunning() const {
    return alive(daemonPid());
}

void NullSoundServer::kill() {
    if (m_kind == Kind::PipeWire) {
        // The script ends the parts, the last started first, each within a few seconds.
        if (m_pipeWire && m_pipeWire->state() != QProcess::NotRunning) {
            m_pipeWire->terminate();
            if (!m_pipeWire->waitForFinished(30000)) {
                m_pipeWire->kill();
                m_pipeWire->waitForFinished();
            }
        }
        m_pipeWire.reset();
        m_pipeWirePulse = 0;
        return;
    }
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

std::optional<QStringList> NullSoundServer::playingStreams() const {
    QString listing;
    if (!run(QStringLiteral("pactl"),
             {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, listing))
        return std::nullopt;
    QStringList ids;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids.append(line.section(QLatin1Char('\t'), 0, 0));
    return ids;
}

MonitorRecording::MonitorRecording(const NullSoundServer& server, const QString& path) : m_path(path) {
    m_parec.setProcessEnvironment(server.environment());
    // A recorder left by a test that died would keep the server from quitting.
    m_parec.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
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
    // A recording just begun on PipeWire can lose the first block of a stream that starts at
    // once: it has settled once it holds a quarter of a second.
    if (!waitUntil([this] { return QFileInfo(m_path).size() >= kSettledBytes; }, 5000)) {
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
    for (std::optional<QStringList> streams = playingStreams(); !streams || streams->isEmpty() == playing;
         streams = playingStreams()) {
        if (deadline.hasExpired())
            return false;
        // pactl answers in a few milliseconds; meanwhile this thread's events go on.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}
