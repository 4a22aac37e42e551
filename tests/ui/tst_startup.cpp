#include "core/UnitReport.h"
#include "disc/MMControl.h"
#include "support/Controls.h"
#include "support/MemoryUse.h"
#include "support/RecordingDevice.h"
#include "support/TestSupport.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"
#include "ui/windows/Splash.h"
#include "ui/windows/Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// From the splash to the ready main window: the report in both panes, panel 3, the device
// settings, and what a missing or broken settings file does.
class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reportAfterStartup();
    void summary_data();
    void summary();
    void failure_data();
    void failure();
    void largeSettingsFile_data();
    void largeSettingsFile();
    void splashHandsOverAfterItsTime();

private:
    // Replacing the pointer in the next init deletes the previous temporary folder with all that a
    // test put in it.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_startFolder;
    // Held here as well as handed to each device, so a test can still read the commands after the
    // form has been destroyed.
    std::shared_ptr<QStringList> m_commands;
};

// Runs before each test function and each data row, so each row starts with an empty folder and an
// empty command list.
void StartupTest::init() {
    m_startFolder = QDir::currentPath();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_folder->path()));
    m_commands = std::make_shared<QStringList>();
}

// Runs even when a test has failed. It leaves the temporary folder before that is deleted, and
// also undoes the change of folder that Startup::begin makes in the last test.
void StartupTest::cleanup() {
    QDir::setCurrent(m_startFolder);
}

void StartupTest::reportAfterStartup() {
    TestSupport::copyShippedSettings(m_folder->path());
    Form1 form(std::make_unique<RecordingDevice>(m_commands));
    QString failure;
    QVERIFY2(form.load(&failure), qPrintable(failure));

    QCOMPARE(control<ConsolePane>(&form, "Text1")->text(),
             QStringLiteral("Init...\r\n"
                            "Saturn Control Unit (SCU)...done\r\n"
                            "SH2 emulation...done\r\n"
                            "VDP 1...done\r\n"
                            "VDP 2...done\r\n"
                            "Sound...done"));
    // One of the five parts reports FAIL, which is why the last line uses the singular and
    // InitFailures below is 1.
    QCOMPARE(control<ConsolePane>(&form, "Text2")->text(),
             QStringLiteral("Init...\r\n"
                            "SCU communication -->GO\r\n"
                            "SH2 communication -->FAIL\r\n"
                            "VDP 1 communication -->GO\r\n"
                            "VDP 2 communication -->GO\r\n"
                            "Sound communication -->GO\r\n"
                            "WARNING:  There was 1 failure during initialization!"));
    QCOMPARE(panelText(&form, 1), QStringLiteral("Idle..."));
    QCOMPARE(panelText(&form, 2), QStringLiteral("No CD Loaded"));
    QCOMPARE(panelText(&form, 3), QStringLiteral("v0.07.b"));
    QCOMPARE(form.CDPath(), QStringLiteral("sample-disc/"));
    QCOMPARE(form.InitFailures(), 1);

    // The device is set up but not opened: no command before the first disc command.
    const MMControl* MMControl1 = control<MMControl>(&form, "MMControl1");
    QCOMPARE(MMControl1->property("Wait"), QVariant(true));
    QCOMPARE(MMControl1->property("45"), QVariant(0));
    QCOMPARE(MMControl1->property("DeviceType"), QVariant(QStringLiteral("CDAudio")));
    QVERIFY(m_commands->isEmpty());
}

void StartupTest::summary_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("line");
    // The three rows cover the three wordings: no failure, the singular for exactly one, and the
    // plural with its number.
    QTest::newRow("none") << 0 << "System -->GO";
    QTest::newRow("one") << 1 << "WARNING:  There was 1 failure during initialization!";
    QTest::newRow("three") << 3 << "WARNING:  There were 3 failures during initialization!";
}

void StartupTest::summary() {
    QFETCH(int, failures);
    QFETCH(QString, line);
    QCOMPARE(initSummaryText(failures), line);
}

void StartupTest::failure_data() {
    QTest::addColumn<QByteArray>("settings");
    // What stands in the settings file's place: a "file" with the settings, "nothing", a
    // "folder", a "named pipe" that nobody writes, or a link to an "endless device".
    QTest::addColumn<QString>("place");
    // Text that the failure message must contain besides the full path of the settings file.
    QTest::addColumn<QString>("named");

    // The place "nothing" matches no branch in failure(), so the folder stays empty there.
    QTest::newRow("missing") << QByteArray() << "nothing"
                             << "could not be opened";
    QTest::newRow("a folder in its place") << QByteArray() << "folder"
                                           << "Palvo.ini";
    QTest::newRow("a named pipe in its place") << QByteArray() << "named pipe"
                                               << "not a plain file";
    QTest::newRow("a link to an endless device") << QByteArray() << "endless device"
                                                 << "not a plain file";
    // The sections before it are present, so the load gets as far as looking for the marker and
    // has to name the one it did not find.
    QTest::newRow("ends before the CD marker")
        << QByteArray("[INI]\r\n1\r\n2\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\nOn\r\nx\r\n") << "file"
        << "[CD]";
}

void StartupTest::failure() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, place);
    QFETCH(QString, named);

    const QString path = m_folder->filePath(QStringLiteral("Palvo.ini"));
    if (place == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (place == QLatin1String("named pipe")) {
        // Opening a pipe for reading normally waits until somebody opens it for writing, so load
        // has to notice the file's kind before such an open.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (place == QLatin1String("endless device")) {
        // Reading /dev/zero never reaches an end of file or a line end, so a reader that waits for
        // either would go on and fill memory.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (place == QLatin1String("file")) {
        // The file object ends with this branch, which flushes and closes it before load reads the
        // same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    QString failure;
    {
        // The form lives only in this block, so that whatever its destructor might send is already
        // in the command list when that is compared below.
        Form1 form(std::make_unique<RecordingDevice>(m_commands));
        QElapsedTimer took;
        took.start();
        QVERIFY(!form.load(&failure));
        // The time is checked once load has returned, so this catches a load that does give up,
        // but only after reading or waiting for a while.
        QVERIFY2(took.elapsed() < 2000,
                 qPrintable(QStringLiteral("the load took %1 ms").arg(took.elapsed())));
    }
    QVERIFY2(failure.contains(path), qPrintable(failure));
    QVERIFY2(failure.contains(named), qPrintable(failure));
    // The device was never set up, so the window sends it nothing on its way out.
    QCOMPARE(*m_commands, QStringList());
}

void StartupTest::largeSettingsFile_data() {
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<int>("times");

    // 64 writes of 1 MiB without a line end make a single line of 67,108,864 bytes.
    QTest::newRow("one note line of 64 MB") << QByteArray(1024 * 1024, 'x') << 64;
    // Each note is 22 bytes with its line end; 4096 of them make 90,112 bytes, and 700 writes
    // about 63 million. Either row is far above the 16 MiB of growth allowed below, so keeping the
    // notes in memory would show.
    QTest::newRow("64 MB of short note lines")
        << QByteArray("a note, another note\r\n").repeated(4096) << 700;
}

// Notes of any length before the sections are passed over without being kept.
void StartupTest::largeSettingsFile() {
    QFETCH(QByteArray, note);
    QFETCH(int, times);
    {
        QFile file(m_folder->filePath(QStringLiteral("Palvo.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < times; ++i)
            QCOMPARE(file.write(note), note.size());
        QFile shipped(TestSupport::sourceDir() + QStringLiteral("/program/Palvo.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // The line end in front closes the long note line; without it the first line of the
        // shipped settings would become part of the note. In the row of short notes it only adds
        // an empty line.
        file.write("\r\n" + shipped.readAll());
    }
    Form1 form(std::make_unique<RecordingDevice>(m_commands));
    // The peak is reset after the form is built, so that neither an earlier, higher peak nor the
    // building itself hides or adds to what load uses. Where the reset fails or the address
    // sanitizer is at work the figure means little, and only the load's result is checked.
    const bool measured = !MemoryUse::underAddressSanitizer() && MemoryUse::resetPeak();
    const qint64 before = MemoryUse::peakResidentBytes();
    QString failure;
    QVERIFY2(form.load(&failure), qPrintable(failure));
    // A peak also shows a buffer that load has already freed again, which the current memory use
    // would not.
    const qint64 growth = MemoryUse::peakResidentBytes() - before;
    QCOMPARE(form.CDPath(), QStringLiteral("sample-disc/"));
    if (measured)
        QVERIFY2(growth < 16 * 1024 * 1024,
                 qPrintable(QStringLiteral("reading took ") + MemoryUse::kilobytes(growth)));
}

// The splash hands over after its 2.2 seconds and is released. Beside the test program there
// is no Palvo.ini, so the main window's load fails and says so in a box.
void StartupTest::splashHandsOverAfterItsTime() {
    {
        // This splash is built only to look at its settings. It is destroyed at the end of the
        // block, so the search by name further down cannot find it in place of the one that begin
        // shows.
        const std::unique_ptr<Splash> splash = std::make_unique<Splash>();
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash->windowFlags().testFlag(Qt::SplashScreen));
        QCOMPARE(splash->size(), QSize(170, 112));
        auto* timer = control<QTimer>(splash.get(), "Timer1");
        QCOMPARE(timer->interval(), 2200);
        // A coarse timer may be off by about 5 percent, here 110 ms, and could fire before the
        // 2200 ms that are checked below.
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(timer->isSingleShot());
        auto* picture = splash->findChild<QLabel*>();
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(170, 112));
    }

    Startup startup([this] { return std::make_unique<RecordingDevice>(m_commands); });
    QElapsedTimer shown;
    shown.start();
    QVERIFY(startup.begin());
    // begin has moved the current folder to the program's own, away from the temporary one. The
    // canonical path is compared because the current path comes back with symbolic links resolved.
    QCOMPARE(QDir::currentPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    // A QPointer becomes null when its widget is deleted, which is how the release is seen at the
    // end; a plain pointer would be left dangling.
    QPointer<QWidget> splash;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("Splash"))
            splash = window;
    QVERIFY(splash && splash->isVisible());
    TestSupport::SeenBox box;
    // Arranged before the wait below runs the event loop, as the timer fires and the box opens
    // within that wait.
    TestSupport::answerNextBox(&box, QStringLiteral("OK"));
    QTRY_VERIFY_WITH_TIMEOUT(box.seen, 10000);
    // The clock was started before begin, so the measured time includes the timer's whole interval
    // and cannot fall short of it.
    QVERIFY2(shown.elapsed() >= 2200,
             qPrintable(QStringLiteral("handed over after %1 ms").arg(shown.elapsed())));
    QVERIFY2(box.text.startsWith(QStringLiteral("Palvo cannot start.")), qPrintable(box.text));
    // Waits with events running, since the splash may still exist at the moment the box is
    // answered.
    QTRY_VERIFY(splash.isNull());
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
