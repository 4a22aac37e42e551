/*
 * Turns a name written in a sheet into the path of a file on disk, and tells sound files by their
 * first bytes. resolve refuses absolute names and ".." before it touches the disk, then walks the
 * name part by part, with entryFor matching each against the folder reached so far. The first part
 * that has no match ends the walk with a reason in whyNot.
 */
#include "cdaudio/TrackFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace TrackFileNames {

namespace {
// Expects backslashes already turned into slashes. A drive letter counts even without a slash
// after it, as in "C:a.bin".
bool isAbsolute(const QString& name) {
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    return name.startsWith(QLatin1Char('/')) || driveLetter.match(name).hasMatch();
}

// The entry of folder called part, or the first in name order that differs only in letter case.
QString entryFor(const QDir& folder, const QString& part) {
    if (QFileInfo::exists(folder.filePath(part)))
        return part;
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}
} // namespace

QString resolve(const QString& folder, const QString& name, QString& whyNot) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty parts are dropped, so "a//b" is read as "a/b". The test for ".." is on whole parts:
    // "a..b" is an ordinary name.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (isAbsolute(relative) || parts.contains(QLatin1String(".."))) {
        whyNot = QStringLiteral("\"%1\" lies outside the cue sheet's folder").arg(name);
        return {};
    }
    if (parts.isEmpty()) {
        whyNot = QStringLiteral("a FILE line names no file");
        return {};
    }
    QDir at(folder);
    // Stays empty for a name such as "./.", which the plain-file test at the end then refuses.
    QString path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("."))
            continue;
        const QString entry = entryFor(at, parts[i]);
        if (entry.isEmpty()) {
            whyNot = QStringLiteral("no file \"%1\" in %2").arg(name, folder);
            return {};
        }
        path = at.filePath(entry);
        // Only a part with more after it becomes the folder to search: for "Audio/01.bin", at
        // moves into Audio and path ends on the file.
        if (i + 1 < parts.size())
            at.setPath(path);
    }
    // A pipe or a device named in a sheet would block the reader; only plain files are read.
    if (!QFileInfo(path).isFile()) {
        whyNot = QStringLiteral("\"%1\" in %2 is not a plain file").arg(name, folder);
        return {};
    }
    return path;
}

bool isSoundFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Twelve bytes reach the second mark of RIFF and FORM files, at 8 to 11 after the four-byte
    // size. A shorter file fails that comparison.
    const QByteArray start = file.read(12);
    return start.startsWith("fLaC") || start.startsWith("OggS") || start.startsWith("ID3") ||
           (start.startsWith("RIFF") && start.mid(8, 4) == "WAVE") ||
           (start.startsWith("FORM") && (start.mid(8, 4) == "AIFF" || start.mid(8, 4) == "AIFC"));
}

} // namespace TrackFileNames
