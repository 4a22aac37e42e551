/*
 * Plays the audio tracks that a cue sheet lays out over image files. Both ways of opening parse
 * the sheet and meet in played, which refuses it with a reason or keeps its tracks. play then goes
 * through the spans of each track, pushing zeros for silence and file audio for the rest. A
 * refused push ends everything, while a file that fails ends just its own track.
 */
#include "cdaudio/sources/ImageAudio.h"

#include "cdaudio/CdAudioLog.h"
#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/sources/PcmSink.h"
#include "cdaudio/sources/SpanReader.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>

namespace {
// A third of a second a push: the ring takes it in one piece and a Stop is seen soon after.
constexpr qint64 kBlockFrames = 25 * SpanReader::kSectorFrames;
// A sheet may leave out each of its 99 tracks: the line names the first few.
constexpr qsizetype kProblemsNamed = 3;

// Needs at least one problem to be useful. Five problems give the first three, then "and 2 more".
QString oneLine(const QStringList& problems) {
    QString line = problems.first(std::min(problems.size(), kProblemsNamed)).join(QStringLiteral("; "));
    if (problems.size() > kProblemsNamed)
        line += QStringLiteral("; and %1 more").arg(problems.size() - kProblemsNamed);
    return line;
}
} // namespace

ImageAudio::ImageAudio(const QString& sheet, const QList<ImageTrack>& tracks)
    : m_sheet(sheet), m_tracks(tracks) {}

std::unique_ptr<DiscAudio> ImageAudio::open(const QString& cueSheet, QString& whyNot) {
    return played(cueSheet, CueSheet::read(cueSheet), whyNot);
}

std::unique_ptr<DiscAudio> ImageAudio::open(const QString& cueSheet, const QByteArray& text,
                                            TrackFiles& files, QString& whyNot) {
    return played(cueSheet, CueSheet::read(cueSheet, text, files), whyNot);
}

std::unique_ptr<DiscAudio> ImageAudio::played(const QString& cueSheet, const CueSheet::AudioTracks& sheet,
                                              QString& whyNot) {
    // A sheet is told about in one line, however much is wrong with it.
    if (!sheet.isSheet) {
        whyNot = QStringLiteral("No disc image in %1: %2")
                     .arg(QFileInfo(cueSheet).absolutePath(), sheet.problems.join(QStringLiteral("; ")));
        return nullptr;
    }
    // Problems alone do not refuse a sheet: the tracks it did yield are still played.
    if (!sheet.problems.isEmpty())
        qCWarning(lcCdAudio).noquote() << oneLine(sheet.problems);
    return std::unique_ptr<DiscAudio>(new ImageAudio(cueSheet, sheet.tracks));
}

bool ImageAudio::play(quint64 session, PcmSink& ring) {
    for (const ImageTrack& track : m_tracks) {
        // Starts afresh for each track, so a failure in one does not cut short the next.
        bool failed = false;
        for (const AudioSpan& span : track.spans) {
            const bool going = span.isSilence() ? playSilence(session, ring, span.sectors)
                                                : playSpan(session, ring, track, span, failed);
            if (!going)
                return false;
            if (failed)
                break;
        }
    }
    return true;
}

bool ImageAudio::playSilence(quint64 session, PcmSink& ring, qint64 sectors) {
    const QByteArray block(kBlockFrames * SpanReader::kFrameBytes, '\0');
    // For 30 sectors this pushes 25 and then 5; the count then drops below zero, which ends the
    // loop.
    for (qint64 frames = sectors * SpanReader::kSectorFrames; frames > 0; frames -= kBlockFrames)
        if (!ring.push(session, block.constData(), std::min(frames, kBlockFrames) * SpanReader::kFrameBytes))
            return false;
    return true;
}

bool ImageAudio::playSpan(quint64 session, PcmSink& ring, const ImageTrack& track, const AudioSpan& span,
                          bool& failed) {
    QString whyNot;
    const std::unique_ptr<SpanReader> reader = SpanReader::open(span, whyNot);
    if (!reader) {
        qCWarning(lcCdAudio).noquote() << QStringLiteral("Track %1: %2").arg(track.number).arg(whyNot);
        failed = true;
        // True because the session goes on; failed is what tells play to skip the track's
        // remaining spans.
        return true;
    }
    // A negative sector count sets no length to check against: with -1, the test after the loop
    // cannot find the span too short.
    const qint64 expected = span.sectors < 0 ? -1 : span.sectors * SpanReader::kSectorFrames;
    qint64 played = 0;
    QByteArray block(kBlockFrames * SpanReader::kFrameBytes, '\0');
    while (const qint64 frames = reader->read(block.data(), kBlockFrames)) {
        if (!ring.push(session, block.constData(), frames * SpanReader::kFrameBytes))
            return false;
        played += frames;
    }
    // If 100 sectors were expected and 90 came, the log says 10. The division rounds down, so a
    // shortfall of less than one sector is logged as 0 but still ends the track.
    if (played < expected) {
        qCWarning(lcCdAudio).noquote()
            << QStringLiteral("Track %1: %2 ends %3 sectors before the cue sheet says")
                   .arg(track.number)
                   .arg(span.file)
                   .arg((expected - played) / SpanReader::kSectorFrames);
        failed = true;
    }
    return true;
}
