// Builds a disc folder from arbitrary input (sheets, track files, folders, named pipes and
// links that may lead anywhere) and has the CD audio device choose what to open there and read
// the chosen sheet's track table. Besides not crashing, not waiting and ending in its time:
// what it chooses is a regular *.cue of the folder whose real path lies inside it, or the default
// drive, and every track file it would play is a regular file whose real path lies inside the
// folder.
//
// The input is text. Its first line is "CDPath|loaded image", both relative to the folder.
// Each further entry starts with a line "@f name" (a file whose text is the lines up to the
// next entry), "@d name" (a folder), "@p name" (a named pipe) or "@l name target" (a link).

#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/sources/DiscSource.h"
#include "files/RegularFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Far beyond what any folder here takes, however hostile.
constexpr qint64 kLongestMs = 2000;
constexpr int kMostEntries = 48;
const QString kDefaultDrive = QStringLiteral("/dev/palvo-default-drive");

void require(bool holds, const char* what, const QString& detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "Disc source: %s %s\n", what, qPrintable(detail));
        std::abort();
    }
}

// The sandbox: a file beside the disc folder that nothing may reach, and the folder itself.
const QString& sandbox() {
    static QTemporaryDir root;
    static const QString path = [] {
        QFile outside(root.filePath(QStringLiteral("outside.bin")));
        require(outside.open(QIODevice::WriteOnly) && outside.write(QByteArray(4 * 2352, '\x11')) > 0,
                "cannot write outside the disc");
        return root.path();
    }();
    return path;
}

// A name made inside the folder: relative, without "." or "..", and storable.
bool isSafeName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
            QFile::encodeName(part).size() > 200)
            return false;
    return QFile::decodeName(QFile::encodeName(name)) == name;
}

bool exists(const QByteArray& path, struct stat& info) {
    return ::lstat(path.constData(), &info) == 0;
}

// Makes the folders on the way to name, never through a link: what the input makes stays in
// the sandbox, whatever its links lead to.
bool makeWay(const QString& disc, const QString& name) {
    QString at = disc;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += QLatin1Char('/') + parts[i];
        const QByteArray encoded = QFile::encodeName(at);
        struct stat info {};
        if (!exists(encoded, info) ? ::mkdir(encoded.constData(), 0700) != 0 : !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

void makeEntry(const QString& disc, const QString& kind, const QString& name, const QString& target,
               const QByteArray& text) {
    if (!isSafeName(name) || !makeWay(disc, name))
        return;
    const QByteArray path = QFile::encodeName(disc + QLatin1Char('/') + name);
    struct stat info {};
    if (exists(path, info))
        return;
    if (kind == QLatin1String("f")) {
        QFile file(QFile::decodeName(path));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    } else if (kind == QLatin1String("d")) {
        ::mkdir(path.constData(), 0700);
    } else if (kind == QLatin1String("p")) {
        ::mkfifo(path.constData(), 0600);
    } else if (kind == QLatin1String("l") && !target.isEmpty() && !target.contains(QChar(0))) {
        [[maybe_unused]] const int made = ::symlink(QFile::encodeName(target).constData(), path.constData());
    }
}

QString build(const QString& disc, const QList<QByteArray>& lines) {
    int entries = 0;
    for (qsizetype i = 1; i < lines.size() && entries < kMostEntries; ++i) {
        const QByteArray& line = lines[i];
        if (!line.startsWith('@') || line.size() < 3 || line[2] != ' ')
            continue;
        ++entries;
        const QString kind = QString::fromLatin1(line.mid(1, 1));
        const QString rest = QString::fromUtf8(line.mid(3));
        const QString name = kind == QLatin1String("l") ? rest.section(QLatin1Char(' '), 0, 0) : rest;
        const QString target = rest.section(QLatin1Char(' '), 1);
        QByteArray text;
        while (i + 1 < lines.size() && !lines[i + 1].startsWith('@'))
            text += lines[++i] + '\n';
        makeEntry(disc, kind, name, target, text);
    }
    return disc;
}

void checkTrackFiles(const QString& sheet, const QString& realDisc) {
    const CueSheet::AudioTracks found = CueSheet::read(sheet);
    for (const ImageTrack& track : found.tracks)
        for (const AudioSpan& span : track.spans) {
            if (span.isSilence())
                continue;
            require(QFileInfo(span.file).canonicalFilePath() == span.file, "a track file by no real path",
                    span.file);
            require(span.file.startsWith(realDisc + QLatin1Char('/')), "a track file outside the folder",
                    span.file);
            require(RegularFile::isRegular(span.file), "a track file that is not a regular file", span.file);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> lines =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    const QString disc = sandbox() + QStringLiteral("/disc");
    std::error_code ignored;
    // Links are removed, never followed.
    std::filesystem::remove_all(QFile::encodeName(disc).toStdString(), ignored);
    require(QDir().mkpath(disc), "cannot make the disc folder");
    build(disc, lines);
    const QString first = QString::fromUtf8(lines.first());
    const QString cdPath = first.section(QLatin1Char('|'), 0, 0);
    const QString loaded = first.section(QLatin1Char('|'), 1);
    if (!isSafeName(cdPath + QLatin1Char('x')) || (!loaded.isEmpty() && !isSafeName(loaded)))
        return 0;

    QElapsedTimer took;
    took.start();
    const DiscPlace place{disc + QLatin1Char('/') + cdPath,
                          loaded.isEmpty() ? QString() : disc + QLatin1Char('/') + loaded};
    const QString chosen = DiscSource::choose(place, [] { return kDefaultDrive; });
    const QString folder = QDir::cleanPath(QFileInfo(place.cdPath + QLatin1Char('x')).absolutePath());
    if (chosen != kDefaultDrive) {
        require(QDir::cleanPath(QFileInfo(chosen).absolutePath()) == folder,
                "a sheet outside CDPath's folder", chosen);
        require(chosen.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive), "a sheet not named *.cue",
                chosen);
        require(RegularFile::isRegular(chosen), "a sheet that is not a regular file", chosen);
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        require(QFileInfo(chosen).canonicalFilePath().startsWith(realFolder + QLatin1Char('/')),
                "a sheet whose real path lies outside the folder", chosen);
        checkTrackFiles(chosen, realFolder);
    }
    require(took.elapsed() < kLongestMs, "too slow:", QStringLiteral("%1 ms").arg(took.elapsed()));
    return 0;
}
