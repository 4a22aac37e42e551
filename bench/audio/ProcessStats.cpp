/*
 * Reads CPU time and memory sizes from getrusage and from the text files under /proc. A file that
 * can't be opened reads as empty, which the parsers turn into their fallback values, 0 seconds or
 * -1 kilobytes.
 */
#include "ProcessStats.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

namespace ProcessStats {

namespace {
double seconds(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// utime and stime of a /proc stat line, in seconds; the name in brackets may hold blanks.
double statCpu(const QByteArray& stat) {
    // Cutting after the last bracket keeps blanks or brackets in the name from shifting the
    // fields. Index 0 is then the state, the line's third field, so utime and stime, the 14th and
    // 15th, are at 11 and 12.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}
} // namespace

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

qint64 statusKb(const char* field) {
    return statusKb(QStringLiteral("/proc/self/status"), field);
}

qint64 statusKb(const QString& statusFile, const char* field) {
    // The colon makes the whole field name match; "VmRSS:  5120 kB" then gives 5120.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : readAll(statusFile).split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QList<ThreadCpu> threadCpu() {
    QList<ThreadCpu> threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name =
            QString::fromUtf8(readAll(tasks.filePath(id + QLatin1String("/comm"))).trimmed());
        // A thread that ends after the listing leaves empty reads, and so an entry with no name
        // and 0 seconds.
        threads.append({name, statCpu(readAll(tasks.filePath(id + QLatin1String("/stat"))))});
    }
    return threads;
}

} // namespace ProcessStats
