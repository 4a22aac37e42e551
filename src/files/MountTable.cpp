#include "files/MountTable.h"

#include <QFile>

#include <cstdio>
#include <memory>
#include <mntent.h>

namespace MountTable {

namespace {
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Longer than any line a mount table holds; the C library passes over the rest of a longer one.
constexpr int kLongestLine = 16 * 1024;
} // namespace

QList<Entry> entries(const QByteArray& table) {
    if (table.isEmpty())
        return {};
    // The C library reads the table, its escapes and its comments, from the text in memory.
    const std::unique_ptr<FILE, FileCloser> file(
        fmemopen(const_cast<char*>(table.constData()), size_t(table.size()), "r"));
    if (!file)
        return {};
    QList<Entry> found;
    const auto line = std::make_unique<char[]>(kLongestLine);
    mntent entry;
    while (getmntent_r(file.get(), &entry, line.get(), kLongestLine)) {
        const Entry read{QFile::decodeName(entry.mnt_fsname), QFile::decodeName(entry.mnt_dir),
                         QString::fromLatin1(entry.mnt_type)};
        if (!read.device.isEmpty() && !read.mountPoint.isEmpty() && !read.type.isEmpty())
            found.append(read);
    }
    return found;
}

} // namespace MountTable
