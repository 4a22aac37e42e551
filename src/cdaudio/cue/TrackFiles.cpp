#include "cdaudio/cue/TrackFiles.h"

#include "files/ImageSearch.h"
#include "files/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Far beyond any rip's FILE name, a file or a folder or two deep: a longer name is refused before
// the file system is asked, so that a sheet's names cost no more than a sheet of real ones.
constexpr qsizetype kLongestName = 1024;
constexpr qsizetype kMostSteps = 16;

bool isAbsolute(const QString& name) {
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    return name.startsWith(QLatin1Char('/')) || driveLetter.match(name).hasMatch();
}
} // namespace

TrackFiles::TrackFiles(const QString& folder) : m_folder(folder) {}

QStringList TrackFiles::names() {
    return listingOf(m_folder).names;
}

const TrackFiles::Listing& TrackFiles::listingOf(const QString& folder) {
    const auto known = m_listings.constFind(folder);
    if (known != m_listings.cend())
        return *known;
    Listing listing;
    listing.names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : listing.names)
        listing.exact.insert(name);
    // Backwards, so that the first in name order that folds to a key keeps it.
    for (auto it = listing.names.crbegin(); it != listing.names.crend(); ++it)
        listing.folded.insert(it->toCaseFolded(), *it);
    return *m_listings.insert(folder, listing);
}

// The entry of folder called part, or the first in name order that differs only in letter
// case; empty text when there is none. A listing made already answers; else the exact name is
// asked for first, so that a sheet whose names are right costs no listing.
QString TrackFiles::entryFor(const QString& folder, const QString& part) {
    if (!m_listings.contains(folder) && QFileInfo::exists(ImageSearch::pathIn(folder, part)))
        return part;
    const Listing& listing = listingOf(folder);
    if (listing.exact.contains(part))
        return part;
    return listing.folded.value(part.toCaseFolded());
}

bool TrackFiles::isInside(const QString& realPath) {
    if (!m_realFolderKnown) {
        m_realFolder = QFileInfo(m_folder).canonicalFilePath();
        m_realFolderKnown = true;
    }
    if (m_realFolder.isEmpty())
        return false;
    const QString within =
        m_realFolder.endsWith(QLatin1Char('/')) ? m_realFolder : m_realFolder + QLatin1Char('/');
    return realPath.startsWith(within);
}

QString TrackFiles::resolve(const QString& name, QString& whyNot) {
    auto known = m_resolved.find(name);
    if (known == m_resolved.end()) {
        Resolved found;
        found.path = realPathOf(name, found.whyNot);
        known = m_resolved.insert(name, found);
    }
    if (known->path.isEmpty())
        whyNot = known->whyNot;
    return known->path;
}

// The reasons say what is wrong with the name, never the name itself: it comes from a file.
QString TrackFiles::realPathOf(const QString& name, QString& whyNot) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    const QString outside = QStringLiteral("it lies outside %1").arg(m_folder);
    if (isAbsolute(relative) || parts.contains(QLatin1String(".."))) {
        whyNot = outside;
        return {};
    }
    if (parts.isEmpty()) {
        whyNot = QStringLiteral("it names no file");
        return {};
    }
    if (relative.size() > kLongestName || parts.size() > kMostSteps) {
        whyNot = QStringLiteral("a name of %1 characters in %2 steps is longer than any track file's")
                     .arg(relative.size())
                     .arg(parts.size());
        return {};
    }
    QString real = QFileInfo(ImageSearch::pathIn(m_folder, parts.join(QLatin1Char('/')))).canonicalFilePath();
    if (real.isEmpty())
        real = byLetterCase(parts);
    if (real.isEmpty()) {
        whyNot = QStringLiteral("there is no such file in %1").arg(m_folder);
        return {};
    }
    if (!isInside(real)) {
        whyNot = outside;
        return {};
    }
    // A pipe or a device named in a sheet would block the reader or read without end.
    if (!RegularFile::isRegular(real)) {
        whyNot = QStringLiteral("it is not a regular file");
        return {};
    }
    return real;
}

// The real path of the file that parts name when letter case is ignored, step by step; empty
// text when there is none. Where it lies is checked once it is found.
QString TrackFiles::byLetterCase(const QStringList& parts) {
    QString at = m_folder;
    for (const QString& part : parts) {
        const QString entry = entryFor(at, part);
        if (entry.isEmpty())
            return {};
        at = ImageSearch::pathIn(at, entry);
    }
    return QFileInfo(at).canonicalFilePath();
}
