// Feeds arbitrary bytes to the cue-sheet reader as a sheet beside a few track files. Besides not
// crashing, what it reads must hold what a disc can: at most 99 tracks and 198 files, every time
// and gap within 99:59:74, every index in a file the sheet named. And what it yields must be
// playable: every file it names lies inside the sheet's folder (whatever the sheet says), every
// stretch starts at a sector of its file, within the longest disc, and has sectors to play, a
// track starts no later than its INDEX 01 and no earlier than its INDEX 00 in the same file,
// every track has sound from a file, its silence is its PREGAP (the first track's aside) and its
// POSTGAP, and the tracks come in the sheet's order. Text reads the same in UTF-16 of either
// byte order with its mark as in UTF-8, and other bytes with a NUL are no text.

#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/cue/CueSheetLines.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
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
        require(withinDisc(track.pregap) && withinDisc(track.postgap), "a gap beyond the disc");
        for (const int file : {track.fileAtIndex0, track.fileAtIndex1})
            require(file >= -1 && file < sheet.files.size(), "an index in a file never named");
    }
}

// What the reader makes of a sheet, to compare one encoding of it with another.
QString summary(const CueSheetLines::Sheet& sheet) {
    QStringList parts{sheet.isText ? QStringLiteral("text") : QStringLiteral("no text"), sheet.malformed};
    for (const CueSheetLines::File& file : sheet.files)
        parts.append(QStringLiteral("%1 %2 %3").arg(file.name, file.type).arg(file.line));
    for (const CueSheetLines::Track& track : sheet.tracks)
        parts.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                         .arg(track.audio)
                         .arg(track.index0)
                         .arg(track.index1)
                         .arg(track.fileAtIndex0)
                         .arg(track.fileAtIndex1)
                         .arg(track.pregap)
                         .arg(track.postgap));
    return parts.join(QLatin1Char('|'));
}

// A sheet in UTF-8 reads the same saved as UTF-16 in either byte order, with its mark.
void checkUtf16(const QByteArray& sheet, const CueSheetLines::Sheet& lines) {
    auto fromUtf8 = QStringDecoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = fromUtf8(sheet.startsWith("\xEF\xBB\xBF") ? sheet.sliced(3) : sheet);
    if (fromUtf8.hasError() || text.startsWith(QChar(0xFEFF)))
        return;
    for (const auto encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        const QByteArray utf16 = QStringEncoder(encoding, QStringEncoder::Flag::WriteBom)(text);
        require(summary(CueSheetLines::read(utf16)) == summary(lines), "UTF-16 read otherwise than UTF-8");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray sheet(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString& folder = discFolder();
    const CueSheetLines::Sheet lines = CueSheetLines::read(sheet);
    checkLines(lines);
    const bool utf16 = sheet.startsWith("\xFF\xFE") || sheet.startsWith("\xFE\xFF");
    require(lines.isText || utf16 || sheet.contains('\0'), "text taken for no text");
    require(!lines.isText || utf16 || !sheet.contains('\0'), "a NUL taken for text");
    if (lines.isText && !utf16)
        checkUtf16(sheet, lines);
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
        qint64 silence = 0;
        for (const AudioSpan& span : track.spans) {
            if (span.isSilence())
                silence += span.sectors;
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
        // The sheet's first audio track starts at its INDEX 01, without its PREGAP.
        const bool first = std::none_of(lines.tracks.cbegin(), lines.tracks.cbegin() + track.number - 1,
                                        [](const CueSheetLines::Track& earlier) { return earlier.audio; });
        require(silence == (first ? 0 : said.pregap) + said.postgap, "silence that is no gap of the track",
                QString::number(track.number));
    }
    return 0;
}
