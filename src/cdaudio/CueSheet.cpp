#include "cdaudio/CueSheet.h"

#include "cdaudio/CueFileLines.h"
#include "cdaudio/TrackFileNames.h"

#include <QFile>
#include <QFileInfo>

#include <libcue.h>

#include <memory>
#include <mutex>

namespace CueSheet {

namespace {
// Far beyond any real sheet: a large file that merely ends in .cue is not read into memory.
constexpr qint64 kLargestSheet = 1024 * 1024;

struct CdDeleter {
    void operator()(Cd* cd) const { cd_delete(cd); }
};
using ParsedSheet = std::unique_ptr<Cd, CdDeleter>;

ParsedSheet parsed(const QByteArray& sheet) {
    // libcue's parser keeps its state in globals: one sheet at a time in the whole program.
    static std::mutex parser;
    std::lock_guard lock(parser);
    return ParsedSheet(cue_parse_string(sheet.constData()));
}

// What one track of the sheet says, in sectors from the start of its files.
struct SheetTrack {
    int number = 0;
    bool audio = false;
    long index0 = -1;
    long index1 = -1;
    long silence = 0;
    int fileAtIndex0 = -1;
    int fileAtIndex1 = -1;
};

QList<SheetTrack> sheetTracks(const Cd* cd, const CueFileLines::Lines& lines) {
    QList<SheetTrack> tracks;
    for (int i = 1; i <= cd_get_ntrack(cd); ++i) {
        const Track* track = cd_get_track(cd, i);
        SheetTrack sheetTrack;
        sheetTrack.number = i;
        sheetTrack.audio = track_get_mode(track) == MODE_AUDIO;
        sheetTrack.index0 = track_get_index(track, 0);
        sheetTrack.index1 = track_get_index(track, 1);
        // libcue reports the span from INDEX 00 to INDEX 01 as a pregap too; only a PREGAP line
        // is silence that no file holds.
        if (sheetTrack.index0 < 0)
            sheetTrack.silence = std::max(track_get_zero_pre(track), 0L);
        sheetTrack.fileAtIndex0 = lines.tracks[i - 1].fileAtIndex0;
        sheetTrack.fileAtIndex1 = lines.tracks[i - 1].fileAtIndex1;
        tracks.append(sheetTrack);
    }
    return tracks;
}

// Where the sectors of a track end in its file: where the next track starts in the same file
// (its gap included), or the end of the file.
qint64 endInFile(const SheetTrack& track, const SheetTrack* next) {
    if (!next)
        return -1;
    if (next->index0 >= 0 && next->fileAtIndex0 == track.fileAtIndex1)
        return next->index0;
    if (next->fileAtIndex1 == track.fileAtIndex1)
        return next->index1;
    return -1;
}

class TableBuilder {
public:
    TableBuilder(const CueFileLines::Lines& lines, const QString& folder, AudioTracks& result)
        : m_lines(lines), m_folder(folder), m_result(result) {}

    void add(const SheetTrack& track, const SheetTrack* next, bool first) {
        if (track.index1 < 0 || track.fileAtIndex1 < 0) {
            problem(track, QStringLiteral("has no INDEX 01 in a FILE"));
            return;
        }
        const qint64 end = endInFile(track, next);
        if (end >= 0 && end <= track.index1) {
            problem(track, QStringLiteral("ends before it begins"));
            return;
        }
        ImageTrack played{track.number, {}};
        qint64 from = track.index1;
        if (!first) {
            if (track.silence > 0)
                played.spans.append({QString(), SampleOrder::LittleEndian, 0, track.silence});
            if (track.index0 >= 0 && track.fileAtIndex0 >= 0 && track.fileAtIndex0 != track.fileAtIndex1) {
                // The gap is the end of the previous track's file.
                if (!addSpan(played, track, track.fileAtIndex0, track.index0, -1))
                    return;
            } else if (track.index0 >= 0 && track.index0 < track.index1) {
                from = track.index0;
            }
        }
        if (addSpan(played, track, track.fileAtIndex1, from, end < 0 ? -1 : end - from))
            m_result.tracks.append(played);
    }

private:
    bool addSpan(ImageTrack& played, const SheetTrack& track, int fileIndex, qint64 from, qint64 sectors) {
        const CueFileLines::File& file = m_lines.files[fileIndex];
        QString whyNot;
        const QString path = TrackFileNames::resolve(m_folder, file.name, whyNot);
        if (path.isEmpty()) {
            problem(track, whyNot);
            return false;
        }
        played.spans.append({path, orderOf(file, path), from, sectors});
        return true;
    }

    static SampleOrder orderOf(const CueFileLines::File& file, const QString& path) {
        if (TrackFileNames::isSoundFile(path))
            return SampleOrder::Decoded;
        if (file.type == QLatin1String("BINARY"))
            return SampleOrder::LittleEndian;
        if (file.type == QLatin1String("MOTOROLA"))
            return SampleOrder::BigEndian;
        return SampleOrder::Decoded;
    }

    void problem(const SheetTrack& track, const QString& what) {
        m_result.problems.append(QStringLiteral("Track %1 %2").arg(track.number).arg(what));
    }

    const CueFileLines::Lines& m_lines;
    const QString& m_folder;
    AudioTracks& m_result;
};
} // namespace

AudioTracks parse(const QByteArray& sheet, const QString& folder) {
    AudioTracks result;
    // libcue reads up to the first NUL and does not know the byte-order mark.
    const qsizetype nul = sheet.indexOf('\0');
    QByteArray text = nul < 0 ? sheet : sheet.left(nul);
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const ParsedSheet cd = parsed(text);
    if (!cd) {
        result.problems.append(QStringLiteral("It is not a cue sheet"));
        return result;
    }
    result.isSheet = true;
    const CueFileLines::Lines lines = CueFileLines::scan(text);
    if (lines.tracks.size() != cd_get_ntrack(cd.get())) {
        result.problems.append(QStringLiteral("It is malformed: %1 TRACK lines, of which libcue read %2")
                                   .arg(lines.tracks.size())
                                   .arg(cd_get_ntrack(cd.get())));
        return result;
    }
    const QList<SheetTrack> tracks = sheetTracks(cd.get(), lines);
    TableBuilder builder(lines, folder, result);
    bool first = true;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (!tracks[i].audio)
            continue;
        builder.add(tracks[i], i + 1 < tracks.size() ? &tracks[i + 1] : nullptr, first);
        first = false;
    }
    if (first)
        result.problems.append(QStringLiteral("It has no audio track"));
    return result;
}

AudioTracks read(const QString& path) {
    // A sheet on a slow device may keep the reader thread waiting here; that thread is made for it.
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return {{}, {QStringLiteral("Cannot read the cue sheet %1").arg(path)}, false};
    const QByteArray sheet = file.read(kLargestSheet + 1);
    if (sheet.size() > kLargestSheet)
        return {{}, {QStringLiteral("%1 is too large for a cue sheet").arg(path)}, false};
    AudioTracks tracks = parse(sheet, QFileInfo(path).absolutePath());
    for (QString& problem : tracks.problems)
        problem = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), problem);
    return tracks;
}

} // namespace CueSheet
