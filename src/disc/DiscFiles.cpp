#include "disc/DiscFiles.h"

#include "cdaudio/DriveMounts.h"
#include "cdaudio/ImageSearch.h"
#include "disc/VolumeLabel.h"

#include <QDir>
#include <QFileInfo>

namespace {
// An empty folder where a CD drive's disc is mounted is a drive without a disc, not a disc
// without images; CDPath may name that folder with or without its final separator.
bool ready(const QString& cdPath, const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable() && !isEmptyDriveMountPoint(folder) &&
           !isEmptyDriveMountPoint(cdPath);
}
} // namespace

namespace DiscFiles {

std::optional<QString> volumeLabelOf(const QString& cdPath) {
    const ImageSearch::Pattern path = ImageSearch::patternOf(cdPath);
    if (!ready(cdPath, path.folder))
        return std::nullopt;
    // The volume that holds CDPath itself: a mount point named without its final separator is
    // the mounted disc, not the folder it is mounted in.
    return volumeLabelOfFolder(QFileInfo::exists(cdPath) ? cdPath : path.folder);
}

std::optional<QString> firstImageIn(const QString& cdPath) {
    const ImageSearch::Pattern path = ImageSearch::patternOf(cdPath);
    if (!ready(cdPath, path.folder))
        return std::nullopt;
    // Plain files only: a named pipe or a device called *.bin is no disc image, and opening a
    // pipe would wait for a writer that never comes.
    const QStringList names = QDir(path.folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    return ImageSearch::firstMatch(names, path.prefix);
}

} // namespace DiscFiles
