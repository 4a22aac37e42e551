#include "files/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A name with a NUL in it would name another file once handed to the system.
bool isNameable(const QString& path) {
    return !path.isEmpty() && !path.contains(QChar(0));
}

QString errorText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

bool RegularFile::isRegular(const QString& path) {
    struct stat info {};
    return isNameable(path) && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

RegularFile::RegularFile(const QString& path) : m_path(path) {
    if (!isNameable(path)) {
        m_whyNot = QStringLiteral("There is no file \"%1\"").arg(path);
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Checked before it is opened: opening some devices already acts on them.
    if (::stat(name.constData(), &info) != 0) {
        m_whyNot = QStringLiteral("Cannot read %1: %2").arg(path, errorText());
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_whyNot = QStringLiteral("%1 is not a regular file").arg(path);
        return;
    }
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        m_whyNot = QStringLiteral("Cannot read %1: %2").arg(path, errorText());
        return;
    }
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        m_whyNot = QStringLiteral("%1 is not a regular file").arg(path);
        return;
    }
    // A regular file never makes a read wait for a writer; the flag only served the open.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    m_descriptor = descriptor;
    m_size = qint64(info.st_size);
}

RegularFile::~RegularFile() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QByteArray RegularFile::read(qint64 offset, qint64 most) const {
    QByteArray bytes;
    if (m_descriptor < 0 || offset < 0 || most <= 0)
        return bytes;
    // Grown as the file gives more, so that a small file costs little whatever most is.
    constexpr qint64 kPiece = 64 * 1024;
    while (bytes.size() < most) {
        const qint64 wanted = std::min(kPiece, most - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + wanted);
        const ssize_t got = ::pread(m_descriptor, bytes.data() + at, size_t(wanted), off_t(offset + at));
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        bytes.resize(at + std::max<qsizetype>(got, 0));
        if (got <= 0)
            break;
    }
    return bytes;
}

int RegularFile::release() {
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}
