#include "cdaudio/CueFileLines.h"

#include <QStringConverter>

namespace CueFileLines {

namespace {
QString decoded(const QByteArray& line) {
    auto fromUtf8 = QStringDecoder(QStringDecoder::Utf8);
    const QString text = fromUtf8(line);
    // Sheets written on older systems are often in Latin-1.
    return fromUtf8.hasError() ? QString::fromLatin1(line) : text;
}

// The rest of a FILE line: a name, quoted when it holds blanks, then the type.
File fileOf(const QByteArray& rest) {
    File file;
    QByteArray type;
    if (rest.startsWith('"')) {
        const qsizetype close = rest.indexOf('"', 1);
        file.name = decoded(close < 0 ? rest.mid(1) : rest.mid(1, close - 1));
        type = close < 0 ? QByteArray() : rest.mid(close + 1).trimmed();
    } else {
        const qsizetype blank = rest.lastIndexOf(' ');
        file.name = decoded(blank < 0 ? rest : rest.left(blank).trimmed());
        type = blank < 0 ? QByteArray() : rest.mid(blank + 1);
    }
    file.type = QString::fromLatin1(type.toUpper());
    return file;
}
} // namespace

Lines scan(const QByteArray& sheet) {
    Lines lines;
    int currentFile = -1;
    for (const QByteArray& raw : sheet.split('\n')) {
        // Blanks inside a quoted name are kept as they are: they are part of the name.
        const QByteArray line = QByteArray(raw).replace('\t', ' ').trimmed();
        const qsizetype blank = line.indexOf(' ');
        const QByteArray keyword = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
        if (keyword == "FILE") {
            lines.files.append(fileOf(rest));
            currentFile = int(lines.files.size() - 1);
        } else if (keyword == "TRACK") {
            lines.tracks.append(Track{});
        } else if (keyword == "INDEX" && !lines.tracks.isEmpty()) {
            const int number = rest.left(rest.indexOf(' ')).toInt();
            if (number == 0)
                lines.tracks.last().fileAtIndex0 = currentFile;
            else if (number == 1)
                lines.tracks.last().fileAtIndex1 = currentFile;
        }
    }
    return lines;
}

} // namespace CueFileLines
