#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether a folder is where the system mounts an optical drive's disc and no disc is mounted
// there now: a drive that is not ready, however readable the empty folder is. Each platform
// answers this in a file of its own.
bool isEmptyDriveMountPoint(const QString& folder);
// The same for each of folders, with the mount tables read once for all of them.
bool anyIsEmptyDriveMountPoint(const QStringList& folders);

// The rule behind it, on the texts of the mount tables: the folder is the mount point of an
// entry of fstab for a CD or DVD device (/dev/sr*, /dev/scd*, /dev/cdrom*, /dev/dvd*) or a
// disc's file system (iso9660, udf), and no line of mounts mounts anything on it. Only the
// folder and fstab's drive entries are looked up in the file system: a mount that has stopped
// answering elsewhere on the system is never asked.
bool isEmptyDriveMountPoint(const QString& folder, const QByteArray& fstab, const QByteArray& mounts);

// The device of the CD or DVD drive whose mounted disc holds folder, such as "/dev/sr0"; empty
// text when folder lies on no such disc.
QString opticalDriveHolding(const QString& folder);
