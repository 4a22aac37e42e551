#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A sound server of the test's own with one null sink, "test_sink", whose monitor records
// exactly what was played into it: a PulseAudio daemon, or PipeWire with its session manager
// and its pulse server, on a D-Bus of their own and with the clock held at the CD's 44.1 kHz.
// It runs in a private runtime folder that this process's sound clients find through
// XDG_RUNTIME_DIR. The server goes when this object goes; if the test dies first, PulseAudio
// quits by itself soon after its last client, and the script that holds PipeWire's parts ends
// them.
class NullSoundServer {
public:
    enum class Kind { PulseAudio, PipeWire };

    explicit NullSoundServer(Kind kind = Kind::PulseAudio);
    ~NullSoundServer();
    NullSoundServer(const NullSoundServer&) = delete;
    NullSoundServer& operator=(const NullSoundServer&) = delete;

    static bool installed(Kind kind = Kind::PulseAudio);
    Kind kind() const { return m_kind; }
    // Points this process's sound clients at the server's folder, without starting it.
    void becomeDefault() const;
    // Starts the daemon; false with the reason in error when it does not come up.
    bool start(QString& error);
    // Ends the daemon and waits until it is gone.
    void kill();
    bool isRunning() const;
    // Stops the daemon in its tracks, as a hung server is, for a minute at most, and lets it go
    // on again.
    void freeze();
    void thaw();

    // Waits, handling events, until a stream plays (or none does); false after ms milliseconds.
    // A server that cannot be asked answers neither.
    bool waitForStreams(bool playing, int ms = 5000) const;

    // The environment of a process that plays into or records from the server.
    QProcessEnvironment environment() const;

    // The bytes of a cycle in which the server mixes, for a recording that holds a few cycles of
    // the server's silence (RecordingMatch); 0 on PulseAudio, whose recordings are taken byte
    // for byte.
    qsizetype cycleBytes() const { return m_cycleBytes; }

private:
    // The script that starts the server, and sets it up, for the end-to-end runs as well.
    static QString serverScript();
    bool startPulseAudio(QString& error);
    bool startPipeWire(QString& error);
    // The last words of PipeWire's parts.
    QString partsSaid() const;
    qint64 daemonPid() const;
    // The ids of the streams that play into the server now, none when pactl could not ask it.
    std::optional<QStringList> playingStreams() const;
    // Runs a program to its end; false with the reason in output when it fails.
    bool run(const QString& program, const QStringList& arguments, QString& output) const;

    const Kind m_kind;
    QTemporaryDir m_runtime;
    qint64 m_thawer = 0;
    // The script that holds PipeWire's parts, and the process id of their pulse server.
    std::unique_ptr<QProcess> m_pipeWire;
    qint64 m_pipeWirePulse = 0;
    qsizetype m_cycleBytes = 0;
};

// Records the null sink's monitor, in the sink's own format (16-bit little-endian stereo at
// 44.1 kHz), into a file while it runs.
class MonitorRecording {
public:
    MonitorRecording(const NullSoundServer& server, const QString& path);
    ~MonitorRecording();

    // Starts parec and waits until it has recorded for a moment.
    bool start(QString& error);
    void stop();
    QByteArray pcm() const;

private:
    QString m_path;
    QProcess m_parec;
};
