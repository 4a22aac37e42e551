#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The text of a Unix mount table, as /etc/fstab and /proc/self/mounts write it: one entry a
// line, fields separated by blanks or tabs, awkward characters in a name written in octal
// ("\040" for a blank), "#" starting a comment line.
namespace MountTable {

struct Entry {
    QString device;
    QString mountPoint;
    QString type;
};

// The entries of a table; lines of fewer than three fields are passed over.
QList<Entry> entries(const QByteArray& table);

// A field as the table writes it: the characters that would end or split it in octal.
QByteArray escaped(const QString& field);

} // namespace MountTable
