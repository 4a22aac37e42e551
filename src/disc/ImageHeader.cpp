#include "disc/ImageHeader.h"

#include <QFile>

namespace ImageHeader {

std::optional<QByteArray> read(const QString& path) {
    QFile image(path);
    if (!image.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first bytes are read, so a large image lists as fast as a small one.
    QByteArray bytes = image.read(length);
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

QString line(unsigned char value) {
    return QString::number(value).leftJustified(3, QLatin1Char(' ')) + QStringLiteral("  ") +
           QString::number(value, 16).toUpper();
}

} // namespace ImageHeader
