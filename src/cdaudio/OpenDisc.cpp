/*
 * Sends a source ending in .cue, in any letter case, to ImageAudio, and any other to DriveAudio.
 */
#include "cdaudio/OpenDisc.h"

#include "cdaudio/DriveAudio.h"
#include "cdaudio/ImageAudio.h"

std::unique_ptr<DiscAudio> openDiscAudio(const QString& source, QString& whyNot) {
    if (source.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive))
        return ImageAudio::open(source, whyNot);
    return DriveAudio::open(source, whyNot);
}
