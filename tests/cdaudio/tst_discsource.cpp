// What the CD audio device opens for CDPath and the loaded image: which cue sheet of the folder,
// and the system's drive when the folder holds none.

#include "cdaudio/sources/DiscAudio.h"
#include "cdaudio/sources/DiscSource.h"
#include "support/CdAudioMessages.h"
#include "support/FileOpens.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class DiscSourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chooses_data();
    void chooses();
    void aSheetLeadingOutOfTheFolderIsNotOpened();
};

void DiscSourceTest::chooses_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("cdPath");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("chosen");

    // "name=FILE name" writes a sheet naming that file, "name->target" a symbolic link, "name/" a
    // folder; other names are empty files.
    const QStringList two{"cd/a.cue=a.bin", "cd/a.bin", "cd/b.cue=b (Track 1).bin", "cd/b (Track 1).bin"};
    QTest::newRow("the sheet naming the image") << two << "cd/"
                                                << "cd/b (Track 1).bin"
                                                << "cd/b.cue";
    QTest::newRow("named in other letter case")
        << QStringList{"cd/a.cue=x.bin", "cd/b.cue=GAME.BIN", "cd/game.bin"} << "cd/"
        << "cd/game.bin"
        << "cd/b.cue";
    QTest::newRow("none names it: the first") << two << "cd/"
                                              << "cd/other.bin"
                                              << "cd/a.cue";
    QTest::newRow("nothing loaded: the first") << two << "cd/"
                                               << ""
                                               << "cd/a.cue";
    QTest::newRow(".CUE in capitals") << QStringList{"cd/DISC.CUE=t.bin", "cd/t.bin"} << "cd/"
                                      << "cd/t.bin"
                                      << "cd/DISC.CUE";
    QTest::newRow("CDPath with a beginning of names") << two << "cd/b"
                                                      << "cd/b (Track 1).bin"
                                                      << "cd/b.cue";
    QTest::newRow("a folder called .cue") << QStringList{"cd/a.cue/", "cd/b.cue=t.bin"} << "cd/"
                                          << ""
                                          << "cd/b.cue";
    // Neither a sheet nor a mounted drive holds the disc: the system's default drive may.
    QTest::newRow("no sheet: the system's drive") << QStringList{"cd/a.bin"} << "cd/"
                                                  << "cd/a.bin"
                                                  << "<drive>";
    // What is not a regular file is no sheet, whatever its name.
    QTest::newRow("a link to a device is no sheet")
        << QStringList{"cd/0.cue->/dev/zero", "cd/b.cue=t.bin"} << "cd/"
        << ""
        << "cd/b.cue";
    QTest::newRow("a link to a folder is no sheet") << QStringList{"cd/sub/", "cd/a.cue->sub"} << "cd/"
                                                    << ""
                                                    << "<drive>";
    // A sheet may only name what lies inside its folder, links followed.
    QTest::newRow("a link leading outside names nothing")
        << QStringList{"t.bin", "cd/a.cue=x.bin", "cd/b.cue=out.bin", "cd/out.bin->../t.bin"} << "cd/"
        << "cd/out.bin"
        << "cd/a.cue";
    // A sheet follows the rule its track files follow.
    QTest::newRow("a sheet leading outside is no sheet")
        << QStringList{"t.bin", "other.cue=t.bin", "cd/t.bin", "cd/a.cue->../other.cue", "cd/b.cue=t.bin"}
        << "cd/"
        << "cd/t.bin"
        << "cd/b.cue";
    QTest::newRow("a link inside names its target")
        << QStringList{"cd/t.bin", "cd/a.cue=x.bin", "cd/b.cue=in.bin", "cd/in.bin->t.bin"} << "cd/"
        << "cd/t.bin"
        << "cd/b.cue";
}

void DiscSourceTest::chooses() {
    QFETCH(QStringList, files);
    QFETCH(QString, cdPath);
    QFETCH(QString, loaded);
    QFETCH(QString, chosen);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& entry : files) {
        if (entry.contains(QLatin1String("->"))) {
            const QString link = root.filePath(entry.section(QLatin1String("->"), 0, 0));
            QVERIFY(QDir().mkpath(QFileInfo(link).path()));
            QVERIFY(QFile::link(entry.section(QLatin1String("->"), 1), link));
            continue;
        }
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString path = root.filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (entry.contains(QLatin1Char('=')))
            file.write("FILE \"" + entry.section(QLatin1Char('='), 1).toUtf8() +
                       "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    }
    const DiscPlace place{root.filePath(cdPath), loaded.isEmpty() ? QString() : root.filePath(loaded)};
    // The system's drive stands for whatever drive this machine has, or has not.
    const QString drive = QStringLiteral("/dev/palvo-default-drive");
    const QString expected = chosen == QLatin1String("<drive>") ? drive : root.filePath(chosen);

    QCOMPARE(DiscSource::choose(place, [&] { return drive; }), expected);
}

// GAME.cue, the folder's only sheet, is a link to a private file elsewhere: the device opens
// the drive instead, the file is never opened, and the log says why without quoting it.
void DiscSourceTest::aSheetLeadingOutOfTheFolderIsNotOpened() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const TestSupport::SheetLeadingOut sheet = TestSupport::sheetLeadingOut(root.path());
    QVERIFY(sheet.made);
    FileOpens opens;
    QVERIFY(opens.watch(sheet.secret));
    CdAudioMessages messages;

    QString whyNot;
    const std::unique_ptr<DiscAudio> opened = DiscSource::open(
        {sheet.folder, {}}, [] { return QString(); }, [] { return false; }, whyNot);
    QVERIFY(!opened);
    QCOMPARE(whyNot, QStringLiteral("No CD drive"));
    QCOMPARE(opens.of(sheet.secret), 0);
    const QStringList warnings = messages.warnings();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].startsWith(QLatin1String("Cannot read the cue sheet GAME.cue: it lies outside")),
             qPrintable(warnings[0]));
    QVERIFY(!warnings[0].contains(QLatin1String("SECRET")));
}

QTEST_GUILESS_MAIN(DiscSourceTest)
#include "tst_discsource.moc"
