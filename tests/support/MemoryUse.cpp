/*
 * Takes the resident sizes from the kernel's files under /proc/self, and the heap's size from the
 * allocator or, under AddressSanitizer, from the sanitizer's runtime.
 */
#include "support/MemoryUse.h"

#include <QFile>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define PALVO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PALVO_UNDER_ASAN 1
#endif
#endif

#ifdef PALVO_UNDER_ASAN
// The sanitizer's own count of the heap, declared here since not every compiler ships its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
// The field is given with its colon. The kernel tells kilobytes, so "VmRSS: 1234 kB" gives 1234 *
// 1024 = 1263616; -1 means that the file didn't open or has no such line.
qint64 statusField(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
} // namespace

namespace MemoryUse {

bool underAddressSanitizer() {
#ifdef PALVO_UNDER_ASAN
    return true;
#else
    return false;
#endif
}

qint64 heapInUse() {
#ifdef PALVO_UNDER_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // Large blocks are mapped outside the arenas and counted apart, so both numbers are needed.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

qint64 residentBytes() {
    return statusField("VmRSS:");
}

qint64 peakResidentBytes() {
    return statusField("VmHWM:");
}

bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets the kernel's VmHWM back to the present resident size.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

QString kilobytes(qint64 bytes) {
    return QString::number(double(bytes) / 1024, 'f', 1) + QStringLiteral(" kB");
}

} // namespace MemoryUse
