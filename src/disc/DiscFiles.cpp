#include "disc/DiscFiles.h"

#include "disc/VolumeLabel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
struct SplitPath {
    QString folder;
    QString prefix;
};

// Everything up to the last separator is the folder, taken literally; the rest is the
// beginning of the names searched for.
SplitPath split(const QString& cdPath) {
    const qsizetype slash = cdPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QStringLiteral("."), cdPath};
    return {slash == 0 ? QStringLiteral("/") : cdPath.left(slash), cdPath.mid(slash + 1)};
}

bool readableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}
} // namespace

namespace DiscFiles {

std::optional<QString> volumeLabelOf(const QString& cdPath) {
    const SplitPath path = split(cdPath);
    if (!readableFolder(path.folder))
        return std::nullopt;
    // The volume that holds CDPath itself: a mount point named without its final separator is
    // the mounted disc, not the folder it is mounted in.
    return volumeLabelOfFolder(QFileInfo::exists(cdPath) ? cdPath : path.folder);
}

std::optional<QString> firstImageIn(const QString& cdPath) {
    const SplitPath path = split(cdPath);
    if (!readableFolder(path.folder))
        return std::nullopt;
    // Plain files only: a named pipe or a device called *.bin is no disc image, and opening a
    // pipe would wait for a writer that never comes.
    QStringList names = QDir(path.folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    // Name order, so that the first match does not depend on the file system.
    std::sort(names.begin(), names.end());
    const auto match = std::find_if(names.cbegin(), names.cend(), [&](const QString& name) {
        return name.size() >= path.prefix.size() + 4 && name.startsWith(path.prefix) &&
               name.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
    });
    return match == names.cend() ? QString() : *match;
}

} // namespace DiscFiles
