// The File menu's disc commands, run on a recording view: the console lines each outcome adds,
// the disc state, volume line and picture shown afterwards, the message boxes and the CD audio
// device's commands.

#include "cdaudio/playback/CdAudioPlayer.h"
#include "disc/DiscController.h"
#include "disc/DiscFiles.h"
#include "disc/DiscQuery.h"
#include "disc/MMControl.h"
#include "files/ThreadsLeftBehind.h"
#include "support/CdAudioMessages.h"
#include "support/FileOpens.h"
#include "support/RecordingDevice.h"
#include "support/RecordingView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <pthread.h>
#include <unistd.h>

namespace {
// The disc folder's name holds wildcard and bracket characters, which must be taken literally.
const QString discFolder = QStringLiteral("Disc *?[1]");
const QByteArray header = QByteArray("SEGA SEGASATURN ").repeated(128);

enum Shown { NoDisc, DiscLoaded, Playing };

// The disc state shown last, and panel 1 after the command.
QString expectedState(int state) {
    switch (state) {
    case NoDisc:
        return QStringLiteral("No disc | Idle...");
    case DiscLoaded:
        return QStringLiteral("Disc loaded | Idle...");
    default:
        return QStringLiteral("Playing | Playing...");
    }
}

QString shownState(const RecordingView& view) {
    const char* names[] = {"No disc", "Disc loaded", "Playing"};
    return QLatin1String(names[int(view.state)]) + QStringLiteral(" | ") + view.activity;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the descriptors of this process are open on; a failed load must not leave the image open.
QStringList openFiles() {
    QStringList targets;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& each : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        targets.append(each.symLinkTarget());
    return targets;
}

// Runs a command as an ordinary user, so that a file without permissions cannot be opened even
// when the tests run as the superuser.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(bool wanted) : m_switched(wanted && ::geteuid() == 0 && ::seteuid(65534) == 0) {}
    ~AsOrdinaryUser() {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("cannot return to the superuser");
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool m_switched;
};

// Sets the stack size of the threads made from now on, until it goes.
class DefaultStack {
public:
    explicit DefaultStack(size_t size) {
        pthread_attr_t attributes;
        if (pthread_getattr_default_np(&attributes) != 0)
            return;
        m_saved = pthread_attr_getstacksize(&attributes, &m_before) == 0;
        pthread_attr_destroy(&attributes);
        m_changed = m_saved && setStackSize(size);
    }
    ~DefaultStack() {
        if (m_saved && !setStackSize(m_before))
            qFatal("cannot give threads their stack size back");
    }
    DefaultStack(const DefaultStack&) = delete;
    DefaultStack& operator=(const DefaultStack&) = delete;
    bool changed() const { return m_changed; }

private:
    static bool setStackSize(size_t size) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            return false;
        const bool set =
            pthread_attr_setstacksize(&attributes, size) == 0 && pthread_setattr_default_np(&attributes) == 0;
        pthread_attr_destroy(&attributes);
        return set;
    }

    size_t m_before = 0;
    bool m_saved = false;
    bool m_changed = false;
};

// A disc folder in a temporary folder, and the disc commands, whose CDPath names it, on a view.
struct Bench {
    QTemporaryDir root;
    std::shared_ptr<QStringList> commands = std::make_shared<QStringList>();
    std::shared_ptr<QList<DiscPlace>> places = std::make_shared<QList<DiscPlace>>();
    MMControl MMControl1{std::make_unique<RecordingDevice>(commands, places)};
    RecordingView w;
    DiscController disc{w, MMControl1};

    QString folder() const { return root.path() + QLatin1Char('/') + discFolder + QLatin1Char('/'); }
    QString label() const {
        const QString label = DiscFiles::volumeLabelOf(folder()).value_or(QStringLiteral("?"));
        return label.isEmpty() ? QStringLiteral("[No Name]") : label;
    }
    // Runs a command of the File menu, which offers it only in the states that enable it.
    void trigger(const QString& item) {
        const DiscState state = w.state;
        if (item == QLatin1String("mnuFileLoad") && state == DiscState::NoDisc)
            disc.loadCd();
        else if (item == QLatin1String("mnuFilePlay") && state == DiscState::DiscLoaded)
            disc.play();
        else if (item == QLatin1String("mnuFileReset") && state == DiscState::Playing)
            disc.reset();
        else if (item == QLatin1String("mnuFileULoad") && state != DiscState::NoDisc)
            disc.unload();
        else
            QFAIL(qPrintable(item + QStringLiteral(" is not offered now")));
    }
};

// Lays out the disc folder for one of the fixtures and returns the CDPath that names it.
QString prepareDisc(Bench& bench, const QString& fixture) {
    const QString folder = bench.folder();
    if (fixture != QLatin1String("no folder") && !QDir().mkpath(folder))
        return {};
    writeFile(folder + QStringLiteral("readme.txt"), "Palvo sample");
    const QString image = folder + QStringLiteral("game.bin");
    if (fixture == QLatin1String("image"))
        writeFile(image, header);
    else if (fixture == QLatin1String("no image"))
        writeFile(folder + QStringLiteral("game.cue"), "FILE \"game.bin\" BINARY");
    else if (fixture == QLatin1String("image of 99 bytes"))
        writeFile(image, header.left(99));
    else if (fixture == QLatin1String("empty image"))
        writeFile(image, {});
    else if (fixture == QLatin1String("unreadable image"))
        QFile::link(QStringLiteral("/proc/self/mem"), image);
    else if (fixture == QLatin1String("image without permissions")) {
        writeFile(image, header);
        QFile::setPermissions(image, {});
        QFile::setPermissions(bench.root.path(),
                              QFile::permissions(bench.root.path()) | QFile::ExeGroup | QFile::ExeOther);
    } else if (fixture == QLatin1String("no separator")) {
        writeFile(folder + QStringLiteral("gameA.bin"), header);
        return bench.root.path() + QLatin1Char('/') + discFolder + QStringLiteral("/game");
    }
    return folder;
}

// Changes made to the disc or to CDPath between two commands.
void change(Bench& bench, const QString& what) {
    const QString folder = bench.folder();
    if (what == QLatin1String("image replaced")) {
        QVERIFY(QFile::remove(folder + QStringLiteral("game.bin")));
        QVERIFY(writeFile(folder + QStringLiteral("other.bin"), header));
    } else if (what == QLatin1String("earlier image added")) {
        QVERIFY(writeFile(folder + QStringLiteral("Game.bin"), header));
    } else if (what == QLatin1String("later image added")) {
        QVERIFY(writeFile(folder + QStringLiteral("zz.bin"), header));
    } else if (what == QLatin1String("image removed")) {
        QVERIFY(QFile::remove(folder + QStringLiteral("game.bin")));
    } else if (what == QLatin1String("folder removed")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (what == QLatin1String("CDPath to a copy")) {
        const QString copy = bench.root.path() + QStringLiteral("/copy/");
        QVERIFY(QDir().mkpath(copy));
        QVERIFY(QFile::copy(folder + QStringLiteral("game.bin"), copy + QStringLiteral("game.bin")));
        bench.disc.setCDPath(copy);
    } else if (what == QLatin1String("CDPath in other case")) {
        const QString otherCase = discFolder.toUpper();
        QVERIFY(QFile::link(discFolder, bench.root.path() + QLatin1Char('/') + otherCase));
        bench.disc.setCDPath(bench.root.path() + QLatin1Char('/') + otherCase + QLatin1Char('/'));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown change ") + what));
    }
}
} // namespace

class DiscCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsWithNoDisc();
    void commands_data();
    void commands();
    void loadsLargeImage();
    void loadCdWithoutAThread();
    void onePlayListsTheFolderOnceAQuestion();
};

void DiscCommandsTest::startsWithNoDisc() {
    Bench bench;
    QCOMPARE(shownState(bench.w), expectedState(NoDisc));
    QCOMPARE(bench.disc.LoadedImage(), QString());
}

void DiscCommandsTest::commands_data() {
    QTest::addColumn<QString>("fixture");
    // Commands (menu item names) and changes made before the command under test.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("command");
    // Expected: the text the command adds to each pane; {cd} is CDPath as loaded, {label} the
    // volume label ("[No Name]" for a volume without one).
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("volumeLine");
    QTest::addColumn<bool>("discIn");
    QTest::addColumn<QString>("loadedImage");
    QTest::addColumn<QString>("box");

    const QString load = QStringLiteral("mnuFileLoad");
    const QString play = QStringLiteral("mnuFilePlay");
    const QString searching = QStringLiteral("\r\n\r\nSearching CD...");
    const QString volume = QStringLiteral("CD Volume:  {label}");
    const QString cdLoad = QStringLiteral("\r\n\r\nSCU -->CDLOAD");
    const QString insertCd = QStringLiteral("Please insert the CD and try again.");
    const QString image = QStringLiteral("{cd}game.bin");

    QTest::newRow("Load CD, image found")
        << "image" << QStringList() << load
        << searching + "\r\nCD Volume:  {label}\r\nLoading {cd}game.bin...done" << cdLoad + "\r\nSCU -->GO"
        << QStringList() << int(DiscLoaded) << volume << true << image << "";
    QTest::newRow("Load CD, no image")
        << "no image" << QStringList() << load << searching + "\r\nCD Volume:  {label}\r\nNot a valid CD."
        << cdLoad + "\r\nSCU -->FAIL" << QStringList() << int(NoDisc) << volume << false << ""
        << "";
    QTest::newRow("Load CD, no folder")
        << "no folder" << QStringList() << load << searching + "\r\nError" << cdLoad + "\r\nSCU -->FAIL"
        << QStringList() << int(NoDisc) << "CD Volume:  N/A" << false << "" << insertCd;
    for (const char* fixture :
         {"image of 99 bytes", "empty image", "unreadable image", "image without permissions"}) {
        QTest::addRow("Load CD, %s", fixture)
            << fixture << QStringList() << load
            << searching + "\r\nCD Volume:  {label}\r\nLoading {cd}game.bin...\r\nError"
            << cdLoad + "\r\nSCU -->GO\r\nSCU -->FAIL" << QStringList() << int(NoDisc) << volume << false
            << image << insertCd;
    }
    // The found name follows CDPath directly, so the image path names no file.
    QTest::newRow("Load CD, CDPath without final separator")
        << "no separator" << QStringList() << load
        << searching + "\r\nCD Volume:  {label}\r\nLoading {cd}gameA.bin...\r\nError"
        << cdLoad + "\r\nSCU -->GO\r\nSCU -->FAIL" << QStringList() << int(NoDisc) << volume << false
        << "{cd}gameA.bin" << insertCd;
    QTest::newRow("Load CD after a disc that did not match")
        << "image" << QStringList{load, "image replaced", play} << load
        << searching + "\r\nCD Volume:  {label}\r\nLoading {cd}other.bin...done" << cdLoad + "\r\nSCU -->GO"
        << QStringList() << int(DiscLoaded) << volume << true << "{cd}other.bin"
        << "";

    const QString matches = QStringLiteral("\r\nLoading music...done");
    for (const QStringList& script : {QStringList{load}, QStringList{load, "later image added"}}) {
        QTest::addRow("Play, disc matches, %s", script.size() == 1 ? "same disc" : "later image added")
            << "image" << script << play << matches << "\r\nSCU -->CDPLAY" << QStringList{"Open", "Play"}
            << int(Playing) << volume << true << image << "";
    }
    // The path found now is compared with the path loaded, character for character.
    for (const char* change : {"image replaced", "earlier image added", "image removed", "folder removed",
                               "CDPath to a copy", "CDPath in other case"}) {
        QTest::addRow("Play, disc differs, %s", change)
            << "image" << QStringList{load, change} << play
            << "\r\nCD does not match loaded info!\r\nUnloading...done"
            << "\r\nSCU -->CDPLAY\r\nSCU -->FAIL" << QStringList() << int(NoDisc) << volume << true << image
            << "";
    }

    QTest::newRow("Reset") << "image" << QStringList{load, play} << "mnuFileReset"
                           << "\r\nSCU reset...done"
                           << "\r\nSCU -->RESET\r\nSCU -->GO\r\nSCU -->CDPLAY"
                           << QStringList{"Stop", "Close", "Open", "Play"} << int(Playing) << volume << true
                           << image << "";
    QTest::newRow("Unload, disc loaded") << "image" << QStringList{load} << "mnuFileULoad"
                                         << "\r\nUnloading...done"
                                         << "\r\nSystem -->GO" << QStringList{"Stop", "Close"} << int(NoDisc)
                                         << "CD Volume:  N/A" << false << image << "";
    QTest::newRow("Unload, playing") << "image" << QStringList{load, play} << "mnuFileULoad"
                                     << "\r\nUnloading...done"
                                     << "\r\nSystem -->GO" << QStringList{"Stop", "Close"} << int(NoDisc)
                                     << "CD Volume:  N/A" << false << image << "";
}

void DiscCommandsTest::commands() {
    QFETCH(QString, fixture);
    QFETCH(QStringList, script);
    QFETCH(QString, command);
    QFETCH(QString, activity);
    QFETCH(QString, status);
    QFETCH(QStringList, device);
    QFETCH(int, state);
    QFETCH(QString, volumeLine);
    QFETCH(bool, discIn);
    QFETCH(QString, loadedImage);
    QFETCH(QString, box);

    Bench bench;
    QVERIFY(bench.root.isValid());
    const QString cdPath = prepareDisc(bench, fixture);
    QVERIFY(!cdPath.isEmpty());
    const QString label = bench.label();
    RecordingView& w = bench.w;
    bench.disc.setCDPath(cdPath);
    // Some history in both panes, which every command must keep.
    w.ConsoleWrite(QStringLiteral("Init..."), ActivityAppend);
    w.ConsoleWrite(QStringLiteral("Init..."), StatusAppend);
    w.ConsoleWrite(QStringLiteral("Sound"), ActivityNewLine);
    w.ConsoleWrite(QStringLiteral("Sound -->"), StatusNewLine);
    w.ConsoleWrite(QStringLiteral("...done"), ActivityAppend);
    w.ConsoleWrite(QStringLiteral("OK"), StatusAppend);

    for (const QString& step : script) {
        if (step.startsWith(QLatin1String("mnu")))
            bench.trigger(step);
        else
            change(bench, step);
        if (QTest::currentTestFailed())
            return;
    }

    const QString activityBefore = w.activityPane;
    const QString statusBefore = w.statusPane;
    bench.commands->clear();
    bench.places->clear();
    w.boxes.clear();
    {
        const AsOrdinaryUser user(fixture == QLatin1String("image without permissions"));
        bench.trigger(command);
    }

    const auto expand = [&](QString text) {
        return text.replace(QLatin1String("{cd}"), cdPath).replace(QLatin1String("{label}"), label);
    };
    QCOMPARE(w.activityPane, activityBefore + expand(activity));
    QCOMPARE(w.statusPane, statusBefore + expand(status));
    QCOMPARE(*bench.commands, device);
    QCOMPARE(shownState(w), expectedState(state));
    QCOMPARE(w.volumeLine, expand(volumeLine));
    QCOMPARE(w.discIn, discIn);
    QCOMPARE(bench.disc.LoadedImage(), expand(loadedImage));
    // The device opens where the disc commands know the disc to be.
    for (const DiscPlace& place : std::as_const(*bench.places)) {
        QCOMPARE(place.cdPath, bench.disc.CDPath());
        QCOMPARE(place.loadedImage, bench.disc.LoadedImage());
    }
    QCOMPARE(w.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    // A disc that answers at once is not shown as waited for.
    QCOMPARE(w.waitingShown, QList<bool>());
    for (const QString& open : openFiles()) {
        QVERIFY2(!open.startsWith(bench.root.path()) && !open.endsWith(QLatin1String("/mem")),
                 qPrintable(open + QStringLiteral(" is still open")));
    }
}

// What this process has read from files so far, in bytes.
qint64 bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}

// Only the first bytes of an image are read, however large it is: a sparse image of over 2 GB.
void DiscCommandsTest::loadsLargeImage() {
    Bench bench;
    QVERIFY(QDir().mkpath(bench.folder()));
    QFile image(bench.folder() + QStringLiteral("game.bin"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    QCOMPARE(image.write(header), header.size());
    QVERIFY(image.resize((qint64(2) << 30) + 4096));
    image.close();
    bench.disc.setCDPath(bench.folder());

    const qint64 before = bytesRead();
    QVERIFY(before >= 0);
    bench.trigger(QStringLiteral("mnuFileLoad"));
    const qint64 read = bytesRead() - before;

    QCOMPARE(shownState(bench.w), expectedState(DiscLoaded));
    QVERIFY(bench.w.activityPane.endsWith(QStringLiteral("game.bin...done")));
    QVERIFY2(read < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
}

// A question that cannot get a thread of its own (the system has none to give) is one the disc
// did not answer: Load CD takes its error step, and the program's end waits for no thread.
void DiscCommandsTest::loadCdWithoutAThread() {
    Bench bench;
    QCOMPARE(prepareDisc(bench, QStringLiteral("image")), bench.folder());
    bench.disc.setCDPath(bench.folder());
    {
        // No thread can be made while a new one asks for a stack larger than memory.
        const DefaultStack huge(std::numeric_limits<size_t>::max() / 4);
        QVERIFY(huge.changed());
        bench.trigger(QStringLiteral("mnuFileLoad"));
    }
    QCOMPARE(bench.w.boxes, QStringList{QStringLiteral("Please insert the CD and try again.")});
    QVERIFY(bench.w.activityPane.endsWith(QStringLiteral("\r\nSearching CD...\r\nError")));
    QCOMPARE(shownState(bench.w), expectedState(NoDisc));
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::milliseconds(0)));

    // With threads to be had again, the disc loads.
    bench.trigger(QStringLiteral("mnuFileLoad"));
    QCOMPARE(shownState(bench.w), expectedState(DiscLoaded));
}

// Play asks one question, whether the loaded image is still there, and opens the device, which
// chooses the sheet that names the image: the folder is listed once for each, and the sheet
// chosen is read once, the text it was chosen by being the one played. The sheet names its file
// in other letter case, which takes a listing to find.
void DiscCommandsTest::onePlayListsTheFolderOnceAQuestion() {
    QTemporaryDir noServer;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(noServer.path()));
    qputenv("PULSE_SERVER", QFile::encodeName(noServer.filePath(QStringLiteral("no-server"))));
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("cd"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/game.bin"), header));
    QVERIFY(writeFile(folder + QStringLiteral("/a.cue"),
                      "FILE other.bin BINARY\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n"));
    QVERIFY(writeFile(folder + QStringLiteral("/game.cue"),
                      "FILE GAME.BIN BINARY\n TRACK 01 AUDIO\n INDEX 01 00:00:00\n"));
    RecordingView w;
    CdAudioMessages messages;
    {
        MMControl control(CdAudioPlayer::forTheProgram());
        DiscController disc(w, control);
        disc.setCDPath(folder + QLatin1Char('/'));
        disc.loadCd();
        QCOMPARE(w.state, DiscState::DiscLoaded);

        FileOpens opens;
        for (const QString& path :
             {folder, folder + QStringLiteral("/game.cue"), folder + QStringLiteral("/a.cue")})
            QVERIFY(opens.watch(path));
        disc.play();
        QCOMPARE(w.state, DiscState::Playing);
        QTRY_VERIFY2(messages.told(QStringLiteral("Opened")),
                     qPrintable(messages.warnings().join(QLatin1Char('\n'))));
        QCOMPARE(opens.of(folder), 2);
        QCOMPARE(opens.of(folder + QStringLiteral("/game.cue")), 1);
        QCOMPARE(opens.of(folder + QStringLiteral("/a.cue")), 1);
    }
    QVERIFY(ThreadsLeftBehind::endAll(std::chrono::seconds(5)));
}

QTEST_GUILESS_MAIN(DiscCommandsTest)
#include "tst_disc_commands.moc"
