/*
 * Settles on the one text the disc reader opens, either a sheet's path or a drive's device. choose
 * takes the folder out of CDPath and asks cueSheetIn first, so a sheet there wins over a mounted
 * disc. With an image loaded, cueSheetIn has namesImage read the sheets in name order until one
 * fits; the drives are asked only when the folder has no sheet.
 */
#include "cdaudio/DiscSource.h"

#include "cdaudio/CueFileLines.h"
#include "cdaudio/DefaultCdDrive.h"
#include "cdaudio/DriveMounts.h"
#include "cdaudio/ImageSearch.h"
#include "cdaudio/TrackFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DiscSource {

namespace {
constexpr qint64 kLargestSheet = 1024 * 1024;

bool namesImage(const QString& sheet, const QString& folder, const QString& image) {
    QFile file(sheet);
    // The size is checked before the file is opened, so an oversized .cue is never read into
    // memory.
    if (file.size() > kLargestSheet || !file.open(QIODevice::ReadOnly))
        return false;
    for (const CueFileLines::File& named : CueFileLines::scan(file.readAll()).files) {
        QString whyNot;
        const QString path = TrackFileNames::resolve(folder, named.name, whyNot);
        // Compared as files, not as text, so two spellings of one path still match.
        if (!path.isEmpty() && QFileInfo(path) == QFileInfo(image))
            return true;
    }
    return false;
}
} // namespace

QString cueSheetIn(const QString& folder, const QString& image) {
    const QDir dir(folder);
    QStringList sheets;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
            sheets.append(dir.filePath(name));
    if (!image.isEmpty())
        for (const QString& sheet : sheets)
            if (namesImage(sheet, folder, image))
                return sheet;
    return sheets.isEmpty() ? QString() : sheets.first();
}

QString choose(const DiscPlace& place) {
    const QString folder = ImageSearch::patternOf(place.cdPath).folder;
    const QString sheet = cueSheetIn(folder, place.loadedImage);
    if (!sheet.isEmpty())
        return sheet;
    const QString drive = opticalDriveHolding(folder);
    return drive.isEmpty() ? defaultCdDrive() : drive;
}

} // namespace DiscSource
