// Feeds arbitrary text to the mount-table reader as /etc/fstab and /proc/self/mounts (split at
// the first line "---"). Besides not crashing: every entry has its three fields, none is a
// comment, there are no more entries than lines, and a folder counts as an empty drive only when
// fstab has a drive entry.

#include "files/DriveMounts.h"
#include "files/MountTable.h"

#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void require(bool holds, const char* what, const QString& detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "Mount table: %s %s\n", what, qPrintable(detail));
        std::abort();
    }
}

void checkEntries(const QByteArray& table) {
    const QList<MountTable::Entry> entries = MountTable::entries(table);
    require(entries.size() <= table.count('\n') + 1, "more entries than lines");
    for (const MountTable::Entry& entry : entries) {
        require(!entry.device.isEmpty() && !entry.mountPoint.isEmpty() && !entry.type.isEmpty(),
                "an empty field");
        require(!entry.device.startsWith(QLatin1Char('#')), "a comment read as an entry", entry.device);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = text.indexOf("\n---\n");
    const QByteArray fstab = split < 0 ? text : text.left(split);
    const QByteArray mounts = split < 0 ? QByteArray() : text.mid(split + 5);
    checkEntries(fstab);
    checkEntries(mounts);

    // A folder the tables may name: the first mount point of fstab, or the root.
    const QList<MountTable::Entry> drives = MountTable::entries(fstab);
    const QString folder = drives.isEmpty() ? QStringLiteral("/") : drives.first().mountPoint;
    if (isEmptyDriveMountPoint(folder, fstab, mounts))
        require(!drives.isEmpty(), "an empty drive without a drive in fstab", folder);
    return 0;
}
