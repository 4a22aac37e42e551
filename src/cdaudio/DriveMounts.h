#pragma once

#include <QString>

// Whether a folder is where the system mounts an optical drive's disc and no disc is mounted
// there now: a drive that is not ready, however readable the empty folder is. Each platform
// answers this in a file of its own.
bool isEmptyDriveMountPoint(const QString& folder);

// The rule behind it, on the given mount tables: the folder is the mount point of an entry of
// fstab for a CD or DVD device (/dev/sr*, /dev/scd*, /dev/cdrom*, /dev/dvd*) or a disc's file
// system (iso9660, udf), and no line of mounts mounts anything on it.
bool isEmptyDriveMountPoint(const QString& folder, const QString& fstab, const QString& mounts);

// The device of the CD or DVD drive whose mounted disc holds folder, such as "/dev/sr0"; empty
// text when folder lies on no such disc.
QString opticalDriveHolding(const QString& folder);
