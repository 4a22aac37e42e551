// Feeds arbitrary bytes to the cue-sheet reader as a sheet beside a few track files. Besides not
// crashing, what it yields must be playable: every file it names lies inside the sheet's folder
// (whatever the sheet says), every stretch starts at a sector of its file and has sectors to
// play, every track has sound from a file, and the tracks come in the sheet's order. A sheet that
// Palvo's own checks let through is one that libcue reads.

#include "cdaudio/CueSheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void require(bool holds, const char* what, const QString& detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "Cue sheet: %s %s\n", what, qPrintable(detail));
        std::abort();
    }
}

// A folder holding the disc, with a file beside it that the sheet must not reach.
const QString& discFolder() {
    static QTemporaryDir root;
    static const QString folder = [] {
        const QString disc = root.filePath(QStringLiteral("disc"));
        require(QDir().mkpath(disc + QStringLiteral("/sub")), "cannot make the disc folder");
        for (const QString& name :
             {QStringLiteral("../outside.bin"), QStringLiteral("a.bin"), QStringLiteral("T.BIN"),
              QStringLiteral("Game (Track 2).bin"), QStringLiteral("sub/x.wav")}) {
            QFile file(disc + QLatin1Char('/') + name);
            require(file.open(QIODevice::WriteOnly), "cannot write", name);
            file.write(QByteArray(2352, '\0'));
        }
        return disc;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray sheet(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString& folder = discFolder();
    const CueSheet::AudioTracks found = CueSheet::parse(sheet, folder);
    for (const QString& problem : found.problems)
        require(!problem.contains(QLatin1String("the cue reader cannot read it")),
                "libcue refused the sheet");

    int lastNumber = 0;
    for (const ImageTrack& track : found.tracks) {
        require(track.number > lastNumber, "tracks out of order", QString::number(track.number));
        lastNumber = track.number;
        bool sound = false;
        for (const AudioSpan& span : track.spans) {
            require(span.firstSector >= 0, "a stretch starts before its file");
            require(span.sectors == -1 || span.sectors > 0, "a stretch without sectors",
                    QString::number(span.sectors));
            if (span.isSilence()) {
                require(span.sectors > 0, "silence of no length");
                continue;
            }
            sound = true;
            require(QDir::cleanPath(span.file).startsWith(folder + QLatin1Char('/')),
                    "a file outside the sheet's folder", span.file);
            require(QFile::exists(span.file), "a file that does not exist", span.file);
        }
        require(sound, "a track with no file", QString::number(track.number));
    }
    return 0;
}
