// Disc folders as users' folders, mounted discs and unpacked archives really are: links to
// pipes, devices, folders and files outside, huge or odd cue sheets. Each is driven through
// Load CD and Play of the disc commands, with the CD audio device's own reader choosing and
// reading the disc; each must end in its time, show what it found, play what can be played and
// say at most one thing about what cannot.

#include "disc/DiscController.h"
#include "disc/DiscFiles.h"
#include "disc/MMControl.h"
#include "support/CapturingDevice.h"
#include "support/CdAudioMessages.h"
#include "support/RecordingView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// A slow machine loads and plays any of these folders well within this.
constexpr qint64 kLongestMs = 3000;
constexpr int kSectorBytes = 2352;

// Ten sectors of audio that differ from every other file's.
QByteArray audio(int seed) {
    QByteArray bytes(10 * kSectorBytes, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + seed * 31) % 251);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray sheetOf(const QByteArray& fileLine) {
    return fileLine + "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
}

// The disc folder of a row, below root: the image game.bin and a sheet game.cue naming it,
// with what the row adds or puts in their place. Returns the CDPath to load.
QString makeFolder(const QString& root, const QString& row) {
    const QString disc = root + QStringLiteral("/disc/");
    if (!QDir().mkpath(disc + QStringLiteral("sub")) || !write(disc + QStringLiteral("game.bin"), audio(1)) ||
        !write(root + QStringLiteral("/outside.bin"), audio(2)))
        return {};
    QByteArray sheet = sheetOf("FILE \"game.bin\" BINARY");
    const auto link = [&](const QString& target, const QString& name) {
        return QFile::link(target, disc + name);
    };
    bool made = true;
    if (row == QLatin1String("a link to a pipe named *.bin")) {
        made = ::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe")).constData(), 0600) == 0 &&
               link(root + QStringLiteral("/pipe"), QStringLiteral("a.bin")) &&
               link(root + QStringLiteral("/pipe"), QStringLiteral("a.cue"));
    } else if (row == QLatin1String("a link to /dev/zero named *.cue")) {
        made = link(QStringLiteral("/dev/zero"), QStringLiteral("0.cue")) &&
               link(QStringLiteral("/dev/zero"), QStringLiteral("0.bin"));
    } else if (row == QLatin1String("a link to a folder")) {
        made = link(QStringLiteral("sub"), QStringLiteral("a.bin")) &&
               link(QStringLiteral("sub"), QStringLiteral("a.cue"));
    } else if (row == QLatin1String("links to files outside")) {
        made = link(QStringLiteral("/"), QStringLiteral("up")) &&
               link(QStringLiteral("../outside.bin"), QStringLiteral("out.bin"));
        sheet = "FILE \"up/etc/passwd\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                "FILE \"out.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
                "FILE \"game.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n";
    } else if (row == QLatin1String("names of 500 and 5,000 steps through a link to their folder")) {
        made = link(QStringLiteral("."), QStringLiteral("sub/x"));
        for (int track = 2; track <= 99; ++track)
            sheet += "FILE \"sub/" + QByteArray("x/").repeated(track <= 50 ? 500 : 5000) +
                     "game.bin\" BINARY\n  TRACK " + QByteArray::number(track).rightJustified(2, '0') +
                     " AUDIO\n    INDEX 01 00:00:00\n";
    } else if (row == QLatin1String("a link into disc2 beside disc")) {
        made = QDir().mkpath(root + QStringLiteral("/disc2")) &&
               write(root + QStringLiteral("/disc2/other.bin"), audio(2)) &&
               link(QStringLiteral("../disc2"), QStringLiteral("in"));
        sheet = "FILE \"in/other.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                "FILE \"game.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
    } else if (row == QLatin1String("a sheet of 1 MB of junk")) {
        sheet = QByteArray("((junk)) ").repeated(1024 * 1024 / 9 + 1).left(1024 * 1024);
    } else if (row == QLatin1String("a sheet over 1 MB")) {
        sheet = sheetOf("FILE \"game.bin\" BINARY") + QByteArray(1024 * 1024, '\n');
    } else if (row == QLatin1String("5,000 missing FILE lines over 2,000 files")) {
        for (int i = 0; i < 2000 && made; ++i)
            made = write(disc + QStringLiteral("file%1.dat").arg(i, 4, 10, QLatin1Char('0')), "x");
        sheet.clear();
        for (int i = 0; i < 5000; ++i)
            sheet += "FILE \"missing" + QByteArray::number(i) + ".bin\" BINARY\n";
        sheet += sheetOf("FILE \"game.bin\" BINARY");
    } else if (row == QLatin1String("a huge INDEX")) {
        sheet = "FILE \"game.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 35791395:00:00\n";
    } else if (row == QLatin1String("a huge PREGAP")) {
        sheet = "FILE \"game.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                "  TRACK 02 AUDIO\n    PREGAP 2147483647\n    INDEX 01 00:00:05\n";
    } else if (row == QLatin1String("a name in single quotes")) {
        sheet = sheetOf("FILE 'game.bin' BINARY");
    } else if (row == QLatin1String("keywords in small letters")) {
        sheet = "file \"game.bin\" binary\n  track 01 audio\n    index 01 00:00:00\n";
    } else if (row == QLatin1String("neither a sheet nor a drive")) {
        sheet.clear();
    } else if (row == QLatin1String("CDPath ending in A.bin")) {
        made = QFile::rename(disc + QStringLiteral("game.bin"), disc + QStringLiteral("A.bin"));
        sheet.clear();
    }
    if (!made || (!sheet.isEmpty() && !write(disc + QStringLiteral("game.cue"), sheet)))
        return {};
    return row == QLatin1String("CDPath ending in A.bin") ? disc + QStringLiteral("A.bin") : disc;
}
} // namespace

class HostileFoldersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadAndPlay_data();
    void loadAndPlay();

private:
    std::unique_ptr<CdAudioMessages> m_messages;
};

void HostileFoldersTest::initTestCase() {
    m_messages = std::make_unique<CdAudioMessages>();
}

void HostileFoldersTest::loadAndPlay_data() {
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("played");
    QTest::addColumn<QString>("warning");

    // loaded: the image Load CD loads ("" for "Not a valid CD."); played: "game.bin" for its
    // audio, "" for none; warning: what the device's one warning says, "" for none.
    const QString game = QStringLiteral("game.bin");
    QTest::newRow("a link to a pipe named *.bin") << game << game << "";
    QTest::newRow("a link to /dev/zero named *.cue") << game << game << "";
    QTest::newRow("a link to a folder") << game << game << "";
    QTest::newRow("links to files outside") << game << game << "it lies outside";
    QTest::newRow("names of 500 and 5,000 steps through a link to their folder")
        << game << game << "longer than any track file's";
    // Its real path begins like the disc folder's, but lies in a folder beside it.
    QTest::newRow("a link into disc2 beside disc") << game << game << "it lies outside";
    QTest::newRow("a sheet of 1 MB of junk") << game << ""
                                             << "malformed";
    QTest::newRow("a sheet over 1 MB") << game << ""
                                       << "too large for a cue sheet";
    QTest::newRow("5,000 missing FILE lines over 2,000 files") << game << ""
                                                               << "more than 198 FILE lines";
    QTest::newRow("a huge INDEX") << game << ""
                                  << "beyond 99:59:74";
    QTest::newRow("a huge PREGAP") << game << ""
                                   << "beyond 99:59:74";
    QTest::newRow("a name in single quotes") << game << game << "";
    QTest::newRow("keywords in small letters") << game << game << "";
    // Play falls back on the system's default drive.
    QTest::newRow("neither a sheet nor a drive") << game << "" << CapturingDevice::kDefaultDrive;
    // The pattern is CDPath followed by "*.bin": A.bin*.bin, which A.bin itself does not match.
    QTest::newRow("CDPath ending in A.bin") << ""
                                            << ""
                                            << "";
}

void HostileFoldersTest::loadAndPlay() {
    QFETCH(QString, loaded);
    QFETCH(QString, played);
    QFETCH(QString, warning);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString cdPath = makeFolder(root.path(), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(!cdPath.isEmpty());
    const QString folder = root.filePath(QStringLiteral("disc/"));
    const QString label = DiscFiles::volumeLabelOf(cdPath).value_or(QStringLiteral("?"));

    RecordingView w;
    auto capturing = std::make_unique<CapturingDevice>();
    CapturingDevice& device = *capturing;
    MMControl MMControl1(std::move(capturing));
    DiscController disc(w, MMControl1);
    disc.setCDPath(cdPath);
    m_messages->clear();
    QElapsedTimer took;
    took.start();

    disc.loadCd();
    const QString volume = QStringLiteral("\r\n\r\nSearching CD...\r\nCD Volume:  ") +
                           (label.isEmpty() ? QStringLiteral("[No Name]") : label);
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(w.activity, QStringLiteral("Idle..."));
    if (loaded.isEmpty()) {
        QCOMPARE(w.activityPane, volume + QStringLiteral("\r\nNot a valid CD."));
        QCOMPARE(w.statusPane, QStringLiteral("\r\n\r\nSCU -->CDLOAD\r\nSCU -->FAIL"));
        QCOMPARE(w.state, DiscState::NoDisc);
    } else {
        QCOMPARE(w.activityPane,
                 volume + QStringLiteral("\r\nLoading ") + folder + loaded + QStringLiteral("...done"));
        QCOMPARE(w.statusPane, QStringLiteral("\r\n\r\nSCU -->CDLOAD\r\nSCU -->GO"));
        QCOMPARE(w.listed, QList<QByteArray>{audio(1).left(100)});
        QCOMPARE(w.state, DiscState::DiscLoaded);

        w.activityPane.clear();
        w.statusPane.clear();
        disc.play();
        QCOMPARE(w.activityPane, QStringLiteral("\r\nLoading music...done"));
        QCOMPARE(w.statusPane, QStringLiteral("\r\nSCU -->CDPLAY"));
        QCOMPARE(w.state, DiscState::Playing);
        QCOMPARE(w.activity, QStringLiteral("Playing..."));

        const std::optional<QByteArray> sound = device.played(int(kLongestMs));
        QVERIFY2(sound, "the device was still reading");
        QCOMPARE(sound->size(), played.isEmpty() ? 0 : audio(1).size());
        QVERIFY(*sound == (played.isEmpty() ? QByteArray() : audio(1)));
    }
    QVERIFY2(took.elapsed() < kLongestMs, qPrintable(QStringLiteral("it took %1 ms").arg(took.elapsed())));
    // What libcdio says of a drive it cannot open comes on top of the device's own word.
    QStringList said = m_messages->warnings();
    said.removeIf([](const QString& line) { return line.startsWith(QLatin1String("libcdio: ")); });
    QVERIFY2(said.size() == (warning.isEmpty() ? 0 : 1) && (said.isEmpty() || said.first().contains(warning)),
             qPrintable(said.join(QLatin1Char('\n')).left(2000)));
}

QTEST_GUILESS_MAIN(HostileFoldersTest)
#include "tst_hostile_folders.moc"
