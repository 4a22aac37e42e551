#pragma once

#include "cdaudio/cue/AudioSpan.h"
#include "cdaudio/cue/CueSheet.h"
#include "cdaudio/sources/DiscAudio.h"

#include <QList>

#include <memory>

// The audio tracks of a disc image described by a cue sheet, whatever its track files: one raw
// file for all tracks or one a track, MOTOROLA, or sound files. What cannot be read is left
// out, with the reason logged, and the rest plays.
class ImageAudio : public DiscAudio {
public:
    // Reads the sheet; null, with the reason in whyNot, when it cannot be read as a cue sheet.
    static std::unique_ptr<DiscAudio> open(const QString& cueSheet, QString& whyNot);
    // The sheet's text was read already, as it was chosen, and files serves its folder.
    static std::unique_ptr<DiscAudio> open(const QString& cueSheet, const QByteArray& text, TrackFiles& files,
                                           QString& whyNot);

    QString source() const override { return m_sheet; }
    bool hasAudio() const override { return !m_tracks.isEmpty(); }
    bool play(quint64 session, PcmSink& ring) override;

private:
    ImageAudio(const QString& sheet, const QList<ImageTrack>& tracks);
    static std::unique_ptr<DiscAudio> played(const QString& cueSheet, const CueSheet::AudioTracks& sheet,
                                             QString& whyNot);
    bool playSilence(quint64 session, PcmSink& ring, qint64 sectors);
    // False only when the session was abandoned; a file that fails ends its track.
    bool playSpan(quint64 session, PcmSink& ring, const ImageTrack& track, const AudioSpan& span,
                  bool& failed);

    QString m_sheet;
    QList<ImageTrack> m_tracks;
};
