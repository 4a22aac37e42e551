/*
 * Answers questions about optical drives from the system's mount tables and from the volume a
 * folder lies on. For the empty-drive test, mountLines parses a table into device, mount point and
 * type, with both mount point and folder passed through canonical so that they can be compared as
 * text. opticalDriveHolding reads no table itself: it asks QStorageInfo for the device.
 */
#include "cdaudio/DriveMounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {
struct MountLine {
    QString device;
    QString mountPoint;
    QString type;
};

// Mount tables write blanks and other awkward characters in octal, as "\040".
QString unescaped(const QByteArray& field) {
    QByteArray text;
    for (qsizetype at = 0; at < field.size(); ++at) {
        bool octal = false;
        // In "My\040CD" the backslash is at 2, "040" gives 32, a blank, and the loop goes on at
        // "C". A backslash without three octal digits after it stays as it is.
        const int value =
            field[at] == '\\' && at + 3 < field.size() ? field.mid(at + 1, 3).toInt(&octal, 8) : 0;
        if (octal) {
            text.append(char(value));
            at += 3;
        } else {
            text.append(field[at]);
        }
    }
    return QFile::decodeName(text);
}

// A folder named the same way whatever the path that leads to it.
QString canonical(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString resolved = QFileInfo(absolute).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path then
    // stands in.
    return resolved.isEmpty() ? absolute : resolved;
}

QList<MountLine> mountLines(const QString& table) {
    QList<MountLine> lines;
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Fields may be parted by tabs or several blanks, which simplified makes one blank each.
        // Escaped blanks are decoded only after the split, so a mount point with blanks stays one
        // field.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields[0].startsWith('#'))
            continue;
        lines.append({unescaped(fields[0]), canonical(unescaped(fields[1])), QString::fromLatin1(fields[2])});
    }
    return lines;
}

bool isOpticalDevice(const QString& device) {
    static const QRegularExpression name(QStringLiteral("^/dev/(sr|scd|cdrom|dvd)[^/]*$"));
    return name.match(device).hasMatch();
}

bool isOpticalDrive(const MountLine& line) {
    // The type may be a list: "udf,iso9660" matches, a longer word that merely contains "udf" does
    // not.
    static const QRegularExpression discFileSystem(QStringLiteral("(^|,)(iso9660|udf)(,|$)"));
    return isOpticalDevice(line.device) || discFileSystem.match(line.type).hasMatch();
}
} // namespace

bool isEmptyDriveMountPoint(const QString& folder, const QString& fstab, const QString& mounts) {
    const QString place = canonical(folder);
    bool driveMountsHere = false;
    for (const MountLine& line : mountLines(fstab))
        driveMountsHere = driveMountsHere || (line.mountPoint == place && isOpticalDrive(line));
    if (!driveMountsHere)
        return false;
    // Anything mounted on the folder counts, whatever its type or device.
    for (const MountLine& line : mountLines(mounts))
        if (line.mountPoint == place)
            return false;
    return true;
}

bool isEmptyDriveMountPoint(const QString& folder) {
    return isEmptyDriveMountPoint(folder, QStringLiteral("/etc/fstab"), QStringLiteral("/proc/self/mounts"));
}

QString opticalDriveHolding(const QString& folder) {
    const QStorageInfo volume(folder);
    if (!volume.isValid())
        return {};
    // /dev/cdrom and its kind are links to the drive's own device.
    const QString device = QFile::decodeName(volume.device());
    const QString resolved = QFileInfo(device).canonicalFilePath();
    // Either name will do, the device's own or the one its link leads to, but the caller gets the
    // name as mounted.
    if (isOpticalDevice(device) || isOpticalDevice(resolved))
        return device;
    return {};
}
