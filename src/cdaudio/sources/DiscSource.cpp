#include "cdaudio/sources/DiscSource.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/cue/CueSheetLines.h"
#include "cdaudio/cue/TrackFiles.h"
#include "cdaudio/sources/DriveAudio.h"
#include "cdaudio/sources/ImageAudio.h"
#include "files/DriveMounts.h"
#include "files/ImageSearch.h"
#include "files/RegularFile.h"

#include <QFileInfo>

#include <algorithm>

namespace DiscSource {

namespace {
// A folder holds a disc's sheet or a few: reading more would only keep the reader busy.
constexpr int kMostSheetsRead = 100;

// A sheet as it was read when it was chosen.
struct Sheet {
    QString path;
    QString realPath;
    QByteArray text;
    // Why its text could not be read, when it could not.
    QString whyNot;
};

bool namesImage(const QByteArray& text, TrackFiles& files, const QString& image) {
    const CueSheetLines::Sheet lines = CueSheetLines::read(text);
    if (!lines.isText || !lines.malformed.isEmpty())
        return false;
    QString whyNot;
    for (const CueSheetLines::File& named : lines.files)
        if (files.resolve(named.name, whyNot) == image)
            return true;
    return false;
}

// The sheet of the folder that names image, else its first; each sheet is read at most once.
Sheet sheetFor(TrackFiles& files, const QString& folder, const QString& image) {
    QList<Sheet> sheets;
    for (const QString& name : files.names()) {
        // What is no regular file (a pipe, a device, a folder) is passed over without a word.
        if (!name.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive) ||
            !RegularFile::isRegular(ImageSearch::pathIn(folder, name)))
            continue;
        QString whyNot;
        const QString real = CueSheet::sheetIn(files, name, whyNot);
        if (real.isEmpty())
            qCWarning(lcCdAudio).noquote() << whyNot;
        else
            sheets.append({ImageSearch::pathIn(folder, name), real, {}, {}});
    }
    if (sheets.isEmpty())
        return {};
    const QString realImage = image.isEmpty() ? QString() : QFileInfo(image).canonicalFilePath();
    const qsizetype read = realImage.isEmpty() ? 1 : std::min<qsizetype>(sheets.size(), kMostSheetsRead);
    for (qsizetype i = 0; i < read; ++i) {
        Sheet& sheet = sheets[i];
        sheet.text = CueSheet::textOf(sheet.realPath, sheet.whyNot);
        if (!realImage.isEmpty() && sheet.whyNot.isEmpty() && namesImage(sheet.text, files, realImage))
            return sheet;
        // Only the first is kept, for when no sheet names the image: a folder of a hundred large
        // sheets is read one at a time.
        if (i > 0)
            sheet.text.clear();
    }
    return sheets.first();
}
} // namespace

QString choose(const DiscPlace& place, const std::function<QString()>& defaultDrive) {
    const QString folder = ImageSearch::patternOf(place.cdPath).folder;
    TrackFiles files(folder);
    const Sheet sheet = sheetFor(files, folder, place.loadedImage);
    if (!sheet.path.isEmpty())
        return sheet.path;
    const QString drive = opticalDriveHolding(folder);
    return drive.isEmpty() ? defaultDrive() : drive;
}

std::unique_ptr<DiscAudio> open(const DiscPlace& place, const std::function<QString()>& defaultDrive,
                                const std::function<bool()>& toldToQuit, QString& whyNot) {
    const QString folder = ImageSearch::patternOf(place.cdPath).folder;
    TrackFiles files(folder);
    const Sheet sheet = sheetFor(files, folder, place.loadedImage);
    if (!sheet.path.isEmpty()) {
        if (!sheet.whyNot.isEmpty()) {
            whyNot = QStringLiteral("No disc image in %1: %2").arg(folder, sheet.whyNot);
            return nullptr;
        }
        return ImageAudio::open(sheet.path, sheet.text, files, whyNot);
    }
    QString drive = opticalDriveHolding(folder);
    if (drive.isEmpty())
        drive = defaultDrive();
    if (drive.isEmpty()) {
        whyNot = QStringLiteral("No CD drive");
        return nullptr;
    }
    if (toldToQuit())
        return nullptr;
    return DriveAudio::open(drive, whyNot);
}

} // namespace DiscSource
