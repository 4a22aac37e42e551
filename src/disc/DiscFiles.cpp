#include "disc/DiscFiles.h"

#include "disc/VolumeLabel.h"
#include "files/DriveMounts.h"
#include "files/ImageSearch.h"
#include "files/RegularFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
// An empty folder where a CD drive's disc is mounted is a drive without a disc, not a disc
// without images; CDPath may name that folder with or without its final separator. The mount
// tables are read once a question.
bool ready(const QString& cdPath, const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable() &&
           !anyIsEmptyDriveMountPoint({folder, cdPath});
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
    // Regular files only: a named pipe, a device or a folder called *.bin, or a link to one, is
    // no disc image (opening a pipe would wait for a writer that never comes), and the search
    // goes on to the next name.
    const QStringList names = QDir(path.folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString& name : ImageSearch::matchesInOrder(names, path.prefix))
        if (RegularFile::isRegular(ImageSearch::pathIn(path.folder, name)))
            return name;
    return QString();
}

} // namespace DiscFiles
