#include "cdaudio/cue/CueSheet.h"

#include "cdaudio/cue/CueSheetLines.h"
#include "cdaudio/cue/SoundFileFormat.h"
#include "cdaudio/cue/TrackFiles.h"
#include "files/RegularFile.h"

#include <QFileInfo>
#include <QHash>

namespace CueSheet {

namespace {
using SheetTrack = CueSheetLines::Track;

// Where the sectors of a track end in its file: where the next track starts in the same file
// (its gap included), or the end of the file.
qint64 endInFile(const SheetTrack& track, const SheetTrack* next) {
    if (!next)
        return -1;
    if (next->index0 >= 0 && next->fileAtIndex0 == track.fileAtIndex1)
        return next->index0;
    if (next->index1 >= 0 && next->fileAtIndex1 == track.fileAtIndex1)
        return next->index1;
    return -1;
}

AudioSpan silence(qint64 sectors) {
    return {QString(), SampleOrder::LittleEndian, 0, sectors};
}

class TableBuilder {
public:
    TableBuilder(const CueSheetLines::Sheet& sheet, TrackFiles& files, AudioTracks& result)
        : m_sheet(sheet), m_files(files), m_result(result) {}

    // A track as the disc has it: PREGAP's silence, the gap from INDEX 00 (at the end of the
    // previous file, or in front of INDEX 01 in this one), the track from INDEX 01, then
    // POSTGAP's silence. The first track plays from its INDEX 01, as a CD player starts it.
    void add(int number, const SheetTrack& track, const SheetTrack* next, bool first) {
        if (track.index1 < 0 || track.fileAtIndex1 < 0) {
            problem(number, QStringLiteral("has no INDEX 01 in a FILE"));
            return;
        }
        const qint64 end = endInFile(track, next);
        if (end >= 0 && end <= track.index1) {
            problem(number, QStringLiteral("ends before it begins"));
            return;
        }
        ImageTrack played{number, {}};
        qint64 from = track.index1;
        if (!first) {
            if (track.pregap > 0)
                played.spans.append(silence(track.pregap));
            if (track.index0 >= 0 && track.fileAtIndex0 >= 0 && track.fileAtIndex0 != track.fileAtIndex1) {
                if (!addSpan(played, number, track.fileAtIndex0, track.index0, -1))
                    return;
            } else if (track.index0 >= 0 && track.index0 < track.index1) {
                from = track.index0;
            }
        }
        if (!addSpan(played, number, track.fileAtIndex1, from, end < 0 ? -1 : end - from))
            return;
        if (track.postgap > 0)
            played.spans.append(silence(track.postgap));
        m_result.tracks.append(played);
    }

private:
    // What a FILE line leads to, found and probed once however many tracks it holds.
    struct TrackFile {
        QString path;
        QString whyNot;
        SampleOrder order = SampleOrder::LittleEndian;
    };

    const TrackFile& trackFile(int fileIndex) {
        const auto known = m_trackFiles.constFind(fileIndex);
        if (known != m_trackFiles.cend())
            return *known;
        const CueSheetLines::File& named = m_sheet.files[fileIndex];
        TrackFile found;
        found.path = m_files.resolve(named.name, found.whyNot);
        if (!found.path.isEmpty())
            found.order = orderOf(named, found.path);
        return *m_trackFiles.insert(fileIndex, found);
    }

    bool addSpan(ImageTrack& played, int number, int fileIndex, qint64 from, qint64 sectors) {
        const TrackFile& file = trackFile(fileIndex);
        if (file.path.isEmpty()) {
            m_result.problems.append(QStringLiteral("Track %1: the FILE of line %2: %3")
                                         .arg(number)
                                         .arg(m_sheet.files[fileIndex].line)
                                         .arg(file.whyNot));
            return false;
        }
        played.spans.append({file.path, file.order, from, sectors});
        return true;
    }

    // Sound files are told by their content, whatever type the sheet gives them; raw files
    // by the sheet's type, which alone tells their byte order.
    static SampleOrder orderOf(const CueSheetLines::File& file, const QString& path) {
        if (SoundFileFormat::of(RegularFile(path)) != SoundFileFormat::Format::None)
            return SampleOrder::Decoded;
        if (file.type == QLatin1String("BINARY"))
            return SampleOrder::LittleEndian;
        if (file.type == QLatin1String("MOTOROLA"))
            return SampleOrder::BigEndian;
        return SampleOrder::Decoded;
    }

    void problem(int number, const QString& what) {
        m_result.problems.append(QStringLiteral("Track %1 %2").arg(number).arg(what));
    }

    const CueSheetLines::Sheet& m_sheet;
    TrackFiles& m_files;
    AudioTracks& m_result;
    QHash<int, TrackFile> m_trackFiles;
};
} // namespace

AudioTracks parse(const QByteArray& text, TrackFiles& files) {
    AudioTracks result;
    const CueSheetLines::Sheet sheet = CueSheetLines::read(text);
    if (!sheet.isText) {
        result.problems.append(QStringLiteral("It is not a cue sheet: it is not text"));
        return result;
    }
    if (!sheet.malformed.isEmpty()) {
        result.problems.append(QStringLiteral("It is malformed: %1").arg(sheet.malformed));
        return result;
    }
    if (sheet.tracks.isEmpty()) {
        result.problems.append(QStringLiteral("It is not a cue sheet: it has no TRACK line"));
        return result;
    }
    result.isSheet = true;
    TableBuilder builder(sheet, files, result);
    bool first = true;
    for (qsizetype i = 0; i < sheet.tracks.size(); ++i) {
        if (!sheet.tracks[i].audio)
            continue;
        builder.add(int(i + 1), sheet.tracks[i], i + 1 < sheet.tracks.size() ? &sheet.tracks[i + 1] : nullptr,
                    first);
        first = false;
    }
    if (first)
        result.problems.append(QStringLiteral("It has no audio track"));
    return result;
}

AudioTracks parse(const QByteArray& sheet, const QString& folder) {
    TrackFiles files(folder);
    return parse(sheet, files);
}

QByteArray textOf(const QString& path, QString& whyNot) {
    // A sheet on a slow device may keep the reader thread waiting here; that thread is made for it.
    const RegularFile file(path);
    if (!file.isOpen()) {
        whyNot = QStringLiteral("Cannot read the cue sheet: %1").arg(file.whyNot());
        return {};
    }
    QByteArray text = file.read(0, kLargestSheet + 1);
    if (text.size() > kLargestSheet) {
        whyNot = QStringLiteral("%1 is too large for a cue sheet").arg(path);
        return {};
    }
    return text;
}

AudioTracks read(const QString& path, const QByteArray& text, TrackFiles& files) {
    AudioTracks tracks = parse(text, files);
    for (QString& problem : tracks.problems)
        problem = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), problem);
    return tracks;
}

AudioTracks read(const QString& path) {
    TrackFiles files(QFileInfo(path).absolutePath());
    QString whyNot;
    const QString sheet = sheetIn(files, QFileInfo(path).fileName(), whyNot);
    if (sheet.isEmpty())
        return {{}, {whyNot}, false};
    const QByteArray text = textOf(sheet, whyNot);
    if (!whyNot.isEmpty())
        return {{}, {whyNot}, false};
    return read(path, text, files);
}

QString sheetIn(TrackFiles& files, const QString& name, QString& whyNot) {
    const QString real = files.resolve(name, whyNot);
    if (real.isEmpty())
        whyNot = QStringLiteral("Cannot read the cue sheet %1: %2").arg(name, whyNot);
    return real;
}

} // namespace CueSheet
