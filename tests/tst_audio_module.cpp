// How the CD audio device finds its audio output module: by its full name in the program's own
// folder, and only once the module's metadata names Palvo's interface. The test runs itself
// again from folders of its own making, as the program would stand with a module missing, of
// another kind, or not a module at all, and looks at what each run plays and says.

#include "cdaudio/CdAudioPlayer.h"
#include "cdaudio/DiscAudio.h"
#include "cdaudio/PcmRing.h"
#include "support/NullSoundServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {
constexpr char kProbe[] = "--probe";
constexpr char kModuleName[] = "palvo-audio-output.so";

struct Plays {
    std::mutex mutex;
    std::condition_variable changed;
    QStringList seen;
};

// A disc with nothing to read, that tells whether its session was still on when it began to
// play: a device without its output abandons the session as it starts.
class ProbeDisc final : public DiscAudio {
public:
    explicit ProbeDisc(std::shared_ptr<Plays> plays) : m_plays(std::move(plays)) {}

    QString source() const override { return QStringLiteral("probe"); }
    bool hasAudio() const override { return true; }
    bool play(quint64 session, PcmRing& ring) override {
        {
            std::lock_guard lock(m_plays->mutex);
            m_plays->seen.append(ring.isCurrent(session) ? QStringLiteral("playing")
                                                         : QStringLiteral("silent"));
        }
        m_plays->changed.notify_all();
        return true;
    }

private:
    std::shared_ptr<Plays> m_plays;
};

// The run from a folder of the test's making: two Opens and Plays, then what they did on stdout.
int probe(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    auto plays = std::make_shared<Plays>();
    CdAudioPlayer player(
        nullptr, [](const DiscPlace&) { return QStringLiteral("probe"); },
        [plays](const QString&, QString&) -> std::unique_ptr<DiscAudio> {
            return std::make_unique<ProbeDisc>(plays);
        });
    for (int round = 1; round <= 2; ++round) {
        player.open();
        player.play();
        std::unique_lock lock(plays->mutex);
        if (!plays->changed.wait_for(lock, std::chrono::seconds(10),
                                     [&] { return plays->seen.size() == round; }))
            return 2;
    }
    std::puts(qPrintable(plays->seen.join(QLatin1Char(' '))));
    return 0;
}

// This program, in a folder of its own: linked where the file system allows, else copied.
bool placeProgram(const QString& folder) {
    const QString program = QCoreApplication::applicationFilePath();
    const QString placed = folder + QLatin1Char('/') + QFileInfo(program).fileName();
    return ::link(QFile::encodeName(program).constData(), QFile::encodeName(placed).constData()) == 0 ||
           QFile::copy(program, placed);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class AudioModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadsOnlyItsOwnModuleFromItsOwnFolder_data();
    void loadsOnlyItsOwnModuleFromItsOwnFolder();

private:
    NullSoundServer m_server;
};

void AudioModuleTest::initTestCase() {
    if (!NullSoundServer::installed())
        QSKIP("pulseaudio, parec and pactl are needed to play into a sound server");
    QString error;
    QVERIFY2(m_server.start(error), qPrintable(error));
}

void AudioModuleTest::loadsOnlyItsOwnModuleFromItsOwnFolder_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("fromPluginPath");
    QTest::addColumn<QString>("plays");
    QTest::addColumn<QString>("warning");

    QTest::newRow("its own module") << "own" << false << "playing playing" << QString();
    QTest::newRow("no module") << QString() << false << "silent silent"
                               << "No audio output module at";
    QTest::newRow("a module of another kind") << "foreign" << false << "silent silent"
                                              << "is not Palvo's audio output module";
    QTest::newRow("a file that is no module") << "junk" << false << "silent silent"
                                              << "is not Palvo's audio output module";
    QTest::newRow("only in QT_PLUGIN_PATH") << QString() << true << "silent silent"
                                            << "No audio output module at";
}

void AudioModuleTest::loadsOnlyItsOwnModuleFromItsOwnFolder() {
    QFETCH(QString, module);
    QFETCH(bool, fromPluginPath);
    QFETCH(QString, plays);
    QFETCH(QString, warning);

    // Beside this program, on the same file system.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/module-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(placeProgram(folder.path()));
    const QString placed = folder.filePath(QLatin1String(kModuleName));
    const QString ours = QFileInfo(QCoreApplication::applicationDirPath() + QLatin1Char('/') + kModuleName)
                             .canonicalFilePath();
    if (module == QLatin1String("own"))
        QVERIFY(QFile::link(ours, placed));
    else if (module == QLatin1String("foreign"))
        QVERIFY(QFile::link(QStringLiteral(PALVO_FOREIGN_MODULE), placed));
    else if (module == QLatin1String("junk"))
        QVERIFY(writeFile(placed, "not a module\n"));

    QProcess run;
    QProcessEnvironment environment = m_server.environment();
    // The program's own logging rules: its warnings on stderr.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (fromPluginPath)
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QFileInfo(ours).absolutePath());
    run.setProcessEnvironment(environment);
    run.start(folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
              {QLatin1String(kProbe)});
    QVERIFY(run.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed(), plays);
    const QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (warning.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(errors));
    } else {
        QVERIFY2(lines.size() == 1 && lines.first().contains(warning), qPrintable(errors));
        QVERIFY2(lines.first().contains(placed), qPrintable(errors));
    }
}

int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], kProbe) == 0)
        return probe(argc, argv);
    QCoreApplication app(argc, argv);
    AudioModuleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_audio_module.moc"
