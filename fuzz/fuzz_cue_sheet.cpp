// Feeds arbitrary bytes to the cue-sheet reader as a sheet beside a few track files. Besides not
// crashing, what it reads must hold what a disc can: at most 99 tracks and 198 files, every time
// within 99:59:74, every index in a file the sheet named. And what it yields must be playable:
// every file it names lies inside the sheet's folder (whatever the sheet says), every stretch
// starts at a sector of its file, within the longest disc, and has sectors to play, a track
// starts no later than its INDEX 01 and no earlier than its INDEX 00 in the same file, every
// track has sound from a file, and the tracks come in the sheet's order.

#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/cue/CueSheetLines.h"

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

// 99:59:74 is the last sector a time can name.
constexpr qint64 kDiscSectors = (99 * 60 + 59) * 75 + 75;

bool withinDisc(qint64 sectors) {
    return sectors >= 0 && sectors < kDiscSectors;
}

void checkLines(const CueSheetLines::Sheet& sheet) {
    if (!sheet.malformed.isEmpty()) {
        require(sheet.malformed.startsWith(QLatin1String("line ")), "a fault without its line",
                sheet.malformed);
        return;
    }
    require(sheet.tracks.size() <= 99, "more than 99 tracks");
    require(sheet.files.size() <= CueSheetLines::kMostFiles, "too many files");
    for (const CueSheetLines::Track& track : sheet.tracks) {
        require(track.index0 == -1 || withinDisc(track.index0), "INDEX 00 beyond the disc");
        require(track.index1 == -1 || withinDisc(track.index1), "INDEX 01 beyond the disc");
        require(withinDisc(track.pregap), "a gap beyond the disc");
        for (const int file : {track.fileAtIndex0, track.fileAtIndex1})
            require(file >= -1 && file < sheet.files.size(), "an index in a file never named");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray sheet(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString& folder = discFolder();
    const CueSheetLines::Sheet lines = CueSheetLines::read(sheet);
    checkLines(lines);
    const CueSheet::AudioTracks found = CueSheet::parse(sheet, folder);
    require(found.isSheet || found.tracks.isEmpty(), "tracks of what is no cue sheet");
    require(found.isSheet || !found.problems.isEmpty(), "no reason given for refusing a sheet");

    int lastNumber = 0;
    for (const ImageTrack& track : found.tracks) {
        require(track.number > lastNumber && track.number <= lines.tracks.size(), "tracks out of order",
                QString::number(track.number));
        lastNumber = track.number;
        const CueSheetLines::Track& said = lines.tracks[track.number - 1];
        require(said.audio, "a data track played", QString::number(track.number));
        const AudioSpan& last = track.spans.last();
        require(last.firstSector <= said.index1, "a track starts after its INDEX 01");
        if (said.index0 >= 0 && said.fileAtIndex0 == said.fileAtIndex1 && said.index0 <= said.index1)
            require(last.firstSector >= said.index0, "a track starts before its INDEX 00");
        bool sound = false;
        for (const AudioSpan& span : track.spans) {
            require(withinDisc(span.firstSector), "a stretch starts outside its file or the disc");
            require(span.sectors == -1 || (span.sectors > 0 && span.sectors <= kDiscSectors),
                    "a stretch without sectors or longer than a disc", QString::number(span.sectors));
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
