#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The first bytes of a disc image, as the header listing shows them.
namespace ImageHeader {

inline constexpr int length = 100;

// The first 100 bytes of the file; nothing when it is no regular file, cannot be opened or read,
// or is shorter, since a file of fewer than 100 bytes is no disc image. Asks the file system:
// never on the user-interface thread.
std::optional<QByteArray> read(const QString& path);

// One listing line: the decimal value filled with blanks to three characters, two blanks,
// then the value in uppercase hexadecimal without a leading zero ("16   10").
QString line(unsigned char value);

} // namespace ImageHeader
