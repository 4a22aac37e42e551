// Feeds arbitrary text to the mount-table reader as /etc/fstab and /proc/self/mounts (split at
// the first line "---"). Besides not crashing: the entries written back as a table read as the
// same entries, and a folder counts as an empty drive only when fstab has a drive entry.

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

bool sameEntries(const QList<MountTable::Entry>& a, const QList<MountTable::Entry>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].device != b[i].device || a[i].mountPoint != b[i].mountPoint || a[i].type != b[i].type)
            return false;
    return true;
}

void checkRoundTrip(const QByteArray& table) {
    const QList<MountTable::Entry> entries = MountTable::entries(table);
    QByteArray written;
    for (const MountTable::Entry& entry : entries) {
        require(!entry.device.isEmpty() && !entry.mountPoint.isEmpty() && !entry.type.isEmpty(),
                "an empty field");
        written += MountTable::escaped(entry.device) + ' ' + MountTable::escaped(entry.mountPoint) + '\t' +
                   entry.type.toLatin1() + " defaults 0 0\n";
    }
    require(sameEntries(MountTable::entries(written), entries), "entries written back read otherwise",
            QString::fromLatin1(written.left(200)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = text.indexOf("\n---\n");
    const QByteArray fstab = split < 0 ? text : text.left(split);
    const QByteArray mounts = split < 0 ? QByteArray() : text.mid(split + 5);
    checkRoundTrip(fstab);
    checkRoundTrip(mounts);

    // A folder the tables may name: the first mount point of fstab, or the root.
    const QList<MountTable::Entry> drives = MountTable::entries(fstab);
    const QString folder = drives.isEmpty() ? QStringLiteral("/") : drives.first().mountPoint;
    if (isEmptyDriveMountPoint(folder, fstab, mounts))
        require(!drives.isEmpty(), "an empty drive without a drive in fstab", folder);
    return 0;
}
