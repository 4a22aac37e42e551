#include "cdaudio/cue/CueSheet.h"

#include "cdaudio/cue/CueSheetLines.h"
#include "cdaudio/cue/SoundFileFormat.h"
#include "cdaudio/cue/TrackFiles.h"
#include "files/RegularFile.h"

#include <QFileInfo>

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

class TableBuilder {
public:
    TableBuilder(const CueSheetLines::Sheet& sheet, TrackFiles& files, AudioTracks& result)
        : m_sheet(sheet), m_files(files), m_result(result) {}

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
            // Only a PREGAP line is silence that no file holds; INDEX 00 to 01 is in a file.
            if (track.index0 < 0 && track.pregap > 0)
                played.spans.append({QString(), SampleOrder::LittleEndian, 0, track.pregap});
            if (track.index0 >= 0 && track.fileAtIndex0 >= 0 && track.fileAtIndex0 != track.fileAtIndex1) {
                // The gap is the end of the previous track's file.
                if (!addSpan(played, number, track.fileAtIndex0, track.index0, -1))
                    return;
            } else if (track.index0 >= 0 && track.index0 < track.index1) {
                from = track.index0;
            }
        }
        if (addSpan(played, number, track.fileAtIndex1, from, end < 0 ? -1 : end - from))
            m_result.tracks.append(played);
    }

private:
    bool addSpan(ImageTrack& played, int number, int fileIndex, qint64 from, qint64 sectors) {
        const CueSheetLines::File& file = m_sheet.files[fileIndex];
        QString whyNot;
        const QString path = m_files.resolve(file.name, whyNot);
        if (path.isEmpty()) {
            problem(number, whyNot);
            return false;
        }
        played.spans.append({path, orderOf(file, path), from, sectors});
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
};
} // namespace

AudioTracks parse(const QByteArray& text, TrackFiles& files) {
    AudioTracks result;
    const CueSheetLines::Sheet sheet = CueSheetLines::read(text);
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

AudioTracks read(const QString& path) {
    QString whyNot;
    const QByteArray text = textOf(path, whyNot);
    if (!whyNot.isEmpty())
        return {{}, {whyNot}, false};
    AudioTracks tracks = parse(text, QFileInfo(path).absolutePath());
    for (QString& problem : tracks.problems)
        problem = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), problem);
    return tracks;
}

} // namespace CueSheet
