#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A Unix mount table, as /etc/fstab and /proc/self/mounts write it, read by the C library's own
// reader (getmntent_r): one entry a line, awkward characters in a name written in octal ("\040"
// for a blank), "#" starting a comment line.
namespace MountTable {

struct Entry {
    QString device;
    QString mountPoint;
    QString type;
};

// The entries of a table's text; lines of fewer than three fields are passed over.
QList<Entry> entries(const QByteArray& table);

} // namespace MountTable
