/*
 * Splits CDPath into a folder and a name prefix, then filters and sorts names by it, working on
 * text alone.
 */
#include "files/ImageSearch.h"

namespace ImageSearch {

Pattern patternOf(const QString& cdPath) {
    const qsizetype slash = cdPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QStringLiteral("."), cdPath};
    // "/cd/GA" gives "/cd" and "GA"; "/GA" gives "/" and "GA".
    return {slash == 0 ? QStringLiteral("/") : cdPath.left(slash), cdPath.mid(slash + 1)};
}

bool matches(const QString& name, const QString& prefix) {
    const QLatin1String extension(".bin");
    // The length test prevents overlap: prefix "a.bin" needs nine characters, so "a.bin" itself
    // fails.
    return name.size() >= prefix.size() + extension.size() && name.startsWith(prefix) &&
           name.endsWith(extension, Qt::CaseInsensitive);
}

QStringList matchesInOrder(const QStringList& names, const QString& prefix) {
    QStringList matching;
    for (const QString& name : names)
        if (matches(name, prefix))
            matching.append(name);
    matching.sort();
    return matching;
}

QString pathIn(const QString& folder, const QString& name) {
    // Avoids a doubled separator when the folder is "/".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace ImageSearch
