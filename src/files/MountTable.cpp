#include "files/MountTable.h"

#include <QFile>

namespace MountTable {

namespace {
bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// "\040" and its kind back to the character; a backslash not followed by three octal digits
// stands for itself.
QString unescaped(const QByteArray& field) {
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && at + 3 < field.size() && isOctalDigit(field[at + 1]) &&
            isOctalDigit(field[at + 2]) && isOctalDigit(field[at + 3])) {
            text.append(
                char(((field[at + 1] - '0') << 6) | ((field[at + 2] - '0') << 3) | (field[at + 3] - '0')));
            at += 3;
        } else {
            text.append(field[at]);
        }
    }
    return QFile::decodeName(text);
}
} // namespace

QList<Entry> entries(const QByteArray& table) {
    QList<Entry> found;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields[0].startsWith('#'))
            continue;
        found.append({unescaped(fields[0]), unescaped(fields[1]), QString::fromLatin1(fields[2])});
    }
    return found;
}

QByteArray escaped(const QString& field) {
    QByteArray text;
    for (const char c : QFile::encodeName(field)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || c == '\\' || c == '#' || byte == 0x7F) {
            text.append('\\');
            text.append(char('0' + (byte >> 6)));
            text.append(char('0' + ((byte >> 3) & 7)));
            text.append(char('0' + (byte & 7)));
        } else {
            text.append(c);
        }
    }
    return text;
}

} // namespace MountTable
