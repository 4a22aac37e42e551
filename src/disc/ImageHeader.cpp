#include "disc/ImageHeader.h"

#include "files/RegularFile.h"

namespace ImageHeader {

std::optional<QByteArray> read(const QString& path) {
    // The image may have become a pipe or a device since the search found it.
    const RegularFile image(path);
    if (!image.isOpen())
        return std::nullopt;
    // Only the first bytes are read, so a large image lists as fast as a small one.
    QByteArray bytes = image.read(0, length);
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

QString line(unsigned char value) {
    return QString::number(value).leftJustified(3, QLatin1Char(' ')) + QStringLiteral("  ") +
           QString::number(value, 16).toUpper();
}

} // namespace ImageHeader
