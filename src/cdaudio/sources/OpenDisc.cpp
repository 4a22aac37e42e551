/*
 * Chooses by the name's ending alone, in either letter case; what the source holds is left to the
 * opener.
 */
#include "cdaudio/sources/OpenDisc.h"

#include "cdaudio/sources/DriveAudio.h"
#include "cdaudio/sources/ImageAudio.h"

std::unique_ptr<DiscAudio> openDiscAudio(const QString& source, QString& whyNot) {
    if (source.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
        return ImageAudio::open(source, whyNot);
    return DriveAudio::open(source, whyNot);
}
