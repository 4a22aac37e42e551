#include "cdaudio/sources/DiscSource.h"

#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/cue/CueSheetLines.h"
#include "cdaudio/cue/TrackFiles.h"
#include "files/DriveMounts.h"
#include "files/ImageSearch.h"
#include "files/RegularFile.h"

#include <QFileInfo>

namespace DiscSource {

namespace {
// A folder holds a disc's sheet or a few: reading more would only keep the reader busy.
constexpr int kMostSheetsRead = 100;

bool namesImage(const QString& sheet, TrackFiles& files, const QString& image) {
    QString whyNot;
    const CueSheetLines::Sheet lines = CueSheetLines::read(CueSheet::textOf(sheet, whyNot));
    if (!lines.malformed.isEmpty())
        return false;
    for (const CueSheetLines::File& named : lines.files)
        if (files.resolve(named.name, whyNot) == image)
            return true;
    return false;
}
} // namespace

QString cueSheetIn(const QString& folder, const QString& image) {
    TrackFiles files(folder);
    QStringList sheets;
    for (const QString& name : files.names())
        if (name.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive) &&
            RegularFile::isRegular(ImageSearch::pathIn(folder, name)))
            sheets.append(ImageSearch::pathIn(folder, name));
    const QString realImage = image.isEmpty() ? QString() : QFileInfo(image).canonicalFilePath();
    if (!realImage.isEmpty())
        for (qsizetype i = 0; i < std::min<qsizetype>(sheets.size(), kMostSheetsRead); ++i)
            if (namesImage(sheets[i], files, realImage))
                return sheets[i];
    return sheets.isEmpty() ? QString() : sheets.first();
}

QString choose(const DiscPlace& place, const std::function<QString()>& defaultDrive) {
    const QString folder = ImageSearch::patternOf(place.cdPath).folder;
    const QString sheet = cueSheetIn(folder, place.loadedImage);
    if (!sheet.isEmpty())
        return sheet;
    const QString drive = opticalDriveHolding(folder);
    return drive.isEmpty() ? defaultDrive() : drive;
}

} // namespace DiscSource
