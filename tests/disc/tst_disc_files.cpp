// The file-system questions of the disc commands: the first image matching CDPath followed by
// "*.bin", and the label of the volume that holds CDPath.

#include "disc/DiscFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Stands for an answer without a value. An empty string can't do that job, because it is itself an
// expected result: a folder that was read but holds no image.
const QString notReady = QStringLiteral("<not ready>");

// Creates the entries of a listing below root: a name ending in "/" is a folder, "fifo:" makes
// a named pipe, anything else a small file. Folders on the way are made as needed.
void createEntries(const QString& root, const QStringList& entries) {
    // Each entry is taken by value because the "fifo:" mark is cut off the local copy. The
    // QVERIFYs leave only this helper when they fail, so the caller has to ask whether the test
    // has failed before it goes on.
    for (QString entry : entries) {
        const bool fifo = entry.startsWith(QLatin1String("fifo:"));
        if (fifo)
            entry.remove(0, 5);
        const QString path = root + QLatin1Char('/') + entry;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
        } else if (fifo) {
            // The pipe needs its parent folder, which the mkpath above has made. It is never
            // opened here, since opening a pipe for writing would wait for a reader.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(100, 'x'));
        }
    }
}

// Folds the optional into one string, so that QCOMPARE can compare and print both sides while "no
// value" stays distinct from "empty".
QString answer(const std::optional<QString>& found) {
    return found ? *found : notReady;
}

// Unmounts when its scope ends, which includes the early return of a failed QCOMPARE. It must be
// declared after the QTemporaryDir that holds the mount point: locals are destroyed in reverse
// order, so the volume is gone before the folder is removed.
struct Unmount {
    QString mountPoint;
    ~Unmount();
};

// True only if the program started, ended by itself within 30 seconds and returned 0. A program
// that can't be started counts as a failure too, because waitForFinished then returns false.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

Unmount::~Unmount() {
    run(QStringLiteral("umount"), {mountPoint});
}
} // namespace

class DiscFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstImage_data();
    void firstImage();
    void volumeLabelOfAFolder();
    void volumeLabelOfALabelledVolume();
};

void DiscFilesTest::firstImage_data() {
    // Entries are created below a temporary root, and cdPath is relative to that same root. An
    // empty "found" means the folder could be listed but nothing matched; notReady means it could
    // not be listed at all.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("cdPath");
    QTest::addColumn<QString>("found");

    QTest::newRow("one image") << QStringList{"cd/game.bin", "cd/readme.txt"} << "cd/"
                               << "game.bin";
    // Four near misses: another extension, ".bin" not at the end, no dot before "bin", and a
    // letter after ".bin".
    QTest::newRow("no image") << QStringList{"cd/game.cue", "cd/game.bin.txt", "cd/bin", "cd/game.binx"}
                              << "cd/"
                              << "";
    QTest::newRow("empty folder") << QStringList{"cd/"} << "cd/"
                                  << "";
    QTest::newRow("upper-case extension") << QStringList{"cd/GAME.BIN"} << "cd/"
                                          << "GAME.BIN";
    QTest::newRow("mixed-case extension") << QStringList{"cd/Game.Bin"} << "cd/"
                                          << "Game.Bin";
    // Names are compared character by character, not as numbers: a10 comes before a2 because '1'
    // sorts before '2'. The entries are created in another order, so creation order would give
    // m.bin.
    QTest::newRow("several: first in name order")
        << QStringList{"cd/m.bin", "cd/z.bin", "cd/b.bin", "cd/a2.bin", "cd/a10.bin", "cd/c.bin"} << "cd/"
        << "a10.bin";
    // By character code 'B' (0x42) comes before 'a' (0x61), so B.bin wins although a comparison
    // without letter case would put a.bin first.
    QTest::newRow("several: upper case sorts first")
        << QStringList{"cd/b.bin", "cd/a.bin", "cd/B.bin"} << "cd/"
        << "B.bin";
    // The folder a.bin would come first by name, so the answer b.bin shows that it was passed
    // over.
    QTest::newRow("a folder named like an image is no image") << QStringList{"cd/a.bin/", "cd/b.bin"} << "cd/"
                                                              << "b.bin";
    QTest::newRow("images in subfolders are not searched") << QStringList{"cd/sub/game.bin"} << "cd/"
                                                           << "";
    QTest::newRow("a named pipe is no image") << QStringList{"fifo:cd/a.bin", "cd/b.bin"} << "cd/"
                                              << "b.bin";
    // Qt's own path functions take a name beginning with ":" for a resource.
    QTest::newRow("a name beginning with a colon") << QStringList{"cd/:a.bin", "cd/b.bin"} << "cd/"
                                                   << ":a.bin";
    // The folder searched is cd, and "game" is the start a name must have. That rules out a.bin,
    // which sorts first, and inside.bin, which lies in the folder cd/game. Of the two names left,
    // gameA comes before gamez.
    QTest::newRow("without final separator: names beginning with the last component")
        << QStringList{"cd/game/inside.bin", "cd/a.bin", "cd/gameA.bin", "cd/gamez.bin"} << "cd/game"
        << "gameA.bin";
    // Only the extension is matched without regard to letter case; the part taken from CDPath has
    // to match exactly.
    QTest::newRow("without final separator: the beginning keeps its letter case")
        << QStringList{"cd/GameA.bin"} << "cd/game"
        << "";
    QTest::newRow("without final separator: the name may be the beginning and the extension alone")
        << QStringList{"cd/game.bin"} << "cd/game"
        << "game.bin";
    QTest::newRow("without final separator: a wildcard in the beginning is a plain character")
        << QStringList{"cd/abc.bin", "cd/a*c.bin"} << "cd/a*"
        << "a*c.bin";
    // Read as a pattern, a*b would also fit the folders aXb and ab, whose images sort before
    // game.bin. Only the folder with the literal name counts.
    QTest::newRow("folder name with a star")
        << QStringList{"a*b/game.bin", "aXb/first.bin", "ab/a.bin"} << "a*b/"
        << "game.bin";
    QTest::newRow("folder name with a question mark")
        << QStringList{"a?b/game.bin", "axb/first.bin"} << "a?b/"
        << "game.bin";
    // As a pattern, [x] would mean the single character x and lead to the wrong folder,
    // x/first.bin.
    QTest::newRow("folder name with brackets") << QStringList{"[x]/game.bin", "x/first.bin"} << "[x]/"
                                               << "game.bin";
    QTest::newRow("folder missing") << QStringList{"cd/game.bin"} << "dvd/" << notReady;
    QTest::newRow("folder missing, without final separator") << QStringList{"cd/"} << "dvd/game" << notReady;
    // The final separator makes game.bin the folder to list. It is a regular file, so there is no
    // listing, which differs from an empty one.
    QTest::newRow("folder is a file") << QStringList{"cd/game.bin"} << "cd/game.bin/" << notReady;
    // Palvo.ini may hold any byte, and no file system takes a NUL in a name.
    QTest::newRow("CDPath holding a NUL character")
        << QStringList{"cd/game.bin"} << QStringLiteral("cd/%1/").arg(QChar(0)) << notReady;
}

void DiscFilesTest::firstImage() {
    QFETCH(QStringList, entries);
    QFETCH(QString, cdPath);
    QFETCH(QString, found);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    createEntries(root.path(), entries);
    // A failed check in createEntries returns only from there; without this the test would go on
    // with a half-made folder tree.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(answer(DiscFiles::firstImageIn(root.path() + QLatin1Char('/') + cdPath)), found);

    // A relative CDPath is taken from the current folder, which is the program's own.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.path()));
    const QString relative = answer(DiscFiles::firstImageIn(cdPath));
    // The old folder is restored before the comparison, because a failing QCOMPARE returns at once
    // and would leave later rows running in a folder that is then deleted.
    QDir::setCurrent(before);
    QCOMPARE(relative, found);
}

void DiscFilesTest::volumeLabelOfAFolder() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a*b/cd")));
    const QString folder = root.path() + QStringLiteral("/a*b/cd/");

    // The same volume holds the folder, its parent and a name beginning inside it.
    const auto label = DiscFiles::volumeLabelOf(folder);
    // The label depends on the machine's temporary volume, and may be empty, so only its presence
    // is checked. The answers below are compared with it, and it must hold a value before it is
    // dereferenced.
    QVERIFY(label.has_value());
    QCOMPARE(answer(DiscFiles::volumeLabelOf(root.path() + QStringLiteral("/a*b/cd"))), *label);
    QCOMPARE(answer(DiscFiles::volumeLabelOf(folder + QStringLiteral("game"))), *label);

    // With the folder dvd missing there is no volume to name, whether dvd is the whole path or
    // only the folder part before "game".
    QCOMPARE(answer(DiscFiles::volumeLabelOf(root.path() + QStringLiteral("/dvd/"))), notReady);
    QCOMPARE(answer(DiscFiles::volumeLabelOf(root.path() + QStringLiteral("/dvd/game"))), notReady);
    QCOMPARE(answer(DiscFiles::volumeLabelOf(folder + QChar(0) + QLatin1Char('/'))), notReady);
}

// A real labelled volume: a small file system with a label, mounted through a loop device.
void DiscFilesTest::volumeLabelOfALabelledVolume() {
    if (::geteuid() != 0)
        QSKIP("Mounting a labelled volume needs the superuser.");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString image = root.filePath(QStringLiteral("volume.img"));
    const QString mountPoint = root.filePath(QStringLiteral("cd"));
    QVERIFY(QDir().mkpath(mountPoint));
    {
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file's length, 4 MiB, sets the size of the file system, since mke2fs is given no
        // size of its own.
        QVERIFY(file.resize(4 * 1024 * 1024));
    }
    PALVO_REQUIRE_TOOL(!QStandardPaths::findExecutable(QStringLiteral("mke2fs")).isEmpty(),
                       "mke2fs is needed to make a labelled volume: install e2fsprogs");
    // -F lets mke2fs work on a regular file instead of a block device, and -L sets the label that
    // the comparisons below expect.
    QVERIFY(run(QStringLiteral("mke2fs"), {"-q", "-F", "-L", "GAME DISC 1", image}));
    // Even the superuser may be refused a loop device, for instance in a container, so this skips
    // the test instead of failing it.
    if (!run(QStringLiteral("mount"), {"-o", "loop", image, mountPoint}))
        QSKIP("A loop device cannot be mounted here.");
    // Created only once the mount has succeeded, so the skip above leaves nothing to unmount.
    const Unmount unmount{mountPoint};
    // Made after mounting, so that sub lies on the labelled volume and not in the folder hidden
    // beneath it.
    QVERIFY(QDir(mountPoint).mkpath(QStringLiteral("sub")));

    QCOMPARE(answer(DiscFiles::volumeLabelOf(mountPoint + QStringLiteral("/"))),
             QStringLiteral("GAME DISC 1"));
    QCOMPARE(answer(DiscFiles::volumeLabelOf(mountPoint + QStringLiteral("/sub/"))),
             QStringLiteral("GAME DISC 1"));
    // Without a final separator the mount point itself is still the path asked about.
    QCOMPARE(answer(DiscFiles::volumeLabelOf(mountPoint)), QStringLiteral("GAME DISC 1"));
    // The folder that holds the mount point lies on another volume, so the label must not leak
    // upwards to it.
    QVERIFY(answer(DiscFiles::volumeLabelOf(root.path() + QStringLiteral("/"))) !=
            QStringLiteral("GAME DISC 1"));
}

QTEST_GUILESS_MAIN(DiscFilesTest)
#include "tst_disc_files.moc"
