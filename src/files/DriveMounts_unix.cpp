/*
 * Tells from the mount tables whether an optical drive's mount point stands empty, and which drive
 * holds a folder. The emptiness check reads both tables once, then compares each folder with the
 * drive entries of fstab and with what is mounted now. Folders are compared in canonical form, so
 * links and relative paths do not hide a match.
 */
#include "files/DriveMounts.h"

#include "files/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {
// A folder named the same way whatever the path that leads to it.
QString canonical(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString resolved = QFileInfo(absolute).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path then
    // stands in.
    return resolved.isEmpty() ? absolute : resolved;
}

QByteArray tableText(const QString& path) {
    QFile file(path);
    // A table that cannot be opened reads as empty; without fstab entries no folder counts as a
    // drive's.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isOpticalDevice(const QString& device) {
    // Matches /dev/sr0 and /dev/cdrom1, but not a path with a further slash.
    static const QRegularExpression name(QStringLiteral("^/dev/(sr|scd|cdrom|dvd)[^/]*$"));
    return name.match(device).hasMatch();
}

bool isOpticalDrive(const MountTable::Entry& entry) {
    // The type may be a list such as "udf,iso9660"; the commas and ends make a name match only
    // whole.
    static const QRegularExpression discFileSystem(QStringLiteral("(^|,)(iso9660|udf)(,|$)"));
    return isOpticalDevice(entry.device) || discFileSystem.match(entry.type).hasMatch();
}
} // namespace

bool isEmptyDriveMountPoint(const QString& folder, const QByteArray& fstab, const QByteArray& mounts) {
    const QString place = canonical(folder);
    bool driveMountsHere = false;
    for (const MountTable::Entry& entry : MountTable::entries(fstab))
        // fstab may name the folder through a link (/media/cdrom for /media/cdrom0).
        driveMountsHere = driveMountsHere || (isOpticalDrive(entry) && canonical(entry.mountPoint) == place);
    if (!driveMountsHere)
        return false;
    // The kernel writes mount points as they really are.
    for (const MountTable::Entry& entry : MountTable::entries(mounts))
        if (QDir::cleanPath(entry.mountPoint) == place)
            return false;
    return true;
}

bool isEmptyDriveMountPoint(const QString& folder) {
    return anyIsEmptyDriveMountPoint({folder});
}

bool anyIsEmptyDriveMountPoint(const QStringList& folders) {
    const QByteArray fstab = tableText(QStringLiteral("/etc/fstab"));
    const QByteArray mounts = tableText(QStringLiteral("/proc/self/mounts"));
    for (const QString& folder : folders)
        if (isEmptyDriveMountPoint(folder, fstab, mounts))
            return true;
    return false;
}

QString opticalDriveHolding(const QString& folder) {
    const QStorageInfo volume(folder);
    if (!volume.isValid())
        return {};
    // /dev/cdrom and its kind are links to the drive's own device.
    const QString device = QFile::decodeName(volume.device());
    const QString resolved = QFileInfo(device).canonicalFilePath();
    // Both names are tested, since either may be the telling one; the name as mounted is returned,
    // not the resolved one.
    if (isOpticalDevice(device) || isOpticalDevice(resolved))
        return device;
    return {};
}
