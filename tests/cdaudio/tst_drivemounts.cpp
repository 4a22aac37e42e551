// The rule that tells an empty CD drive by its mount point, on mount tables the test writes.

#include "files/DriveMounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks isEmptyDriveMountPoint against small mount tables instead of the machine's own. Each data
// row gives an fstab text, a text of current mounts, a folder and the expected answer. The test
// builds the folders and one link in a temporary directory, puts that directory's path in place of
// every @, and only then asks.
class DriveMountsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyDrive_data();
    void emptyDrive();
};

void DriveMountsTest::emptyDrive_data() {
    QTest::addColumn<QByteArray>("fstab");
    QTest::addColumn<QByteArray>("mounts");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("empty");

    // @ stands for the test's own folder, where the mount points are made.
    const QByteArray fstab = "# <file system> <mount point> <type> <options> <dump> <pass>\n"
                             "UUID=1234 / ext4 errors=remount-ro 0 1\n"
                             "/dev/sr0 @/cdrom0 udf,iso9660 user,noauto 0 0\n"
                             "/dev/cdrom1\t@/cd\\040two auto user,noauto 0 0\n"
                             "LABEL=GAMES @/dvd iso9660 ro,noauto 0 0\n"
                             "/dev/sdb1 @/usb vfat user,noauto 0 0\n"
                             "#/dev/sr1 @/old udf 0 0\n";
    const QByteArray root = "/dev/vda1 / ext4 rw,relatime 0 0\n";
    QTest::newRow("drive, nothing mounted") << fstab << root << "@/cdrom0/" << true;
    QTest::newRow("drive, without the final separator") << fstab << root << "@/cdrom0" << true;
    // + binds tighter than <<, so the root line and the added mount form one table in a single
    // column.
    QTest::newRow("drive, disc mounted") << fstab << root + "/dev/sr0 @/cdrom0 iso9660 ro 0 0\n"
                                         << "@/cdrom0/" << false;
    // Whatever is mounted there, disc or not, the folder no longer counts as an empty drive.
    QTest::newRow("drive, something else mounted") << fstab << root + "tmpfs @/cdrom0 tmpfs rw 0 0\n"
                                                   << "@/cdrom0/" << false;
    // The type here is auto, so only the device name cdrom1 points to a CD drive. The table's \040
    // has to match the plain blank in the folder.
    QTest::newRow("blank in the name") << fstab << root << "@/cd two/" << true;
    // The reverse case: LABEL=GAMES names no device, which leaves the type iso9660 to tell.
    QTest::newRow("disc file system by label") << fstab << root << "@/dvd" << true;
    QTest::newRow("a folder on the drive") << fstab << root << "@/cdrom0/games/" << false;
    // The stick has the same user,noauto options as cdrom0, so these must not be enough.
    QTest::newRow("a memory stick") << fstab << root << "@/usb/" << false;
    QTest::newRow("commented out") << fstab << root << "@/old/" << false;
    QTest::newRow("not in the table") << fstab << root << "@/other/" << false;
    QTest::newRow("no tables") << QByteArray() << QByteArray() << "@/cdrom0/" << false;
    // @/cdrom is a link to @/cdrom0, as /media/cdrom often is to /media/cdrom0.
    QTest::newRow("fstab names the folder through a link")
        << QByteArray("/dev/sr0 @/cdrom udf,iso9660 user,noauto 0 0\n") << root << "@/cdrom0/" << true;
    QTest::newRow("CDPath names the folder through a link")
        << QByteArray("/dev/sr0 @/cdrom0 udf,iso9660 user,noauto 0 0\n") << root << "@/cdrom/" << true;
    // fstab has the link and the mounts table its target, so comparing the names as text would
    // miss the mounted disc.
    QTest::newRow("through a link, disc mounted")
        << QByteArray("/dev/sr0 @/cdrom udf,iso9660 user,noauto 0 0\n")
        << root + "/dev/sr0 @/cdrom0 udf ro 0 0\n"
        << "@/cdrom" << false;
}

void DriveMountsTest::emptyDrive() {
    QFETCH(QByteArray, fstab);
    QFETCH(QByteArray, mounts);
    QFETCH(QString, folder);
    QFETCH(bool, empty);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Making cdrom0/games also makes cdrom0, the mount point itself.
    for (const char* mountPoint : {"cdrom0/games", "cd two", "dvd", "usb", "old", "other"})
        QVERIFY(QDir().mkpath(root.filePath(QLatin1String(mountPoint))));
    // The relative target is resolved from the link's own folder, so it leads to cdrom0 beside it.
    QVERIFY(QFile::link(QStringLiteral("cdrom0"), root.filePath(QStringLiteral("cdrom"))));
    // Blanks separate the fields of a table, so one in the temporary path must be escaped there;
    // the folder argument takes the path as it is.
    const QByteArray here = QFile::encodeName(root.path()).replace(' ', "\\040");
    folder.replace(QLatin1Char('@'), root.path());

    QCOMPARE(isEmptyDriveMountPoint(folder, QByteArray(fstab).replace('@', here),
                                    QByteArray(mounts).replace('@', here)),
             empty);
}

QTEST_GUILESS_MAIN(DriveMountsTest)
#include "tst_drivemounts.moc"
