#pragma once

#include <QString>

// Finds the files a cue sheet names. Names are relative to the sheet's folder, with either
// separator; images made on other systems often differ from their sheet in letter case, so a
// name that matches only when letter case is ignored is taken when the exact one is missing.
// A sheet may not reach outside its folder: absolute names and ".." are refused.
namespace TrackFileNames {

// The full path of the plain file that name stands for in folder; empty text, with the reason
// in whyNot, when there is none or the name is refused.
QString resolve(const QString& folder, const QString& name, QString& whyNot);

// Whether the file starts like a sound file that needs decoding (WAVE, FLAC, Ogg, AIFF, MP3
// with its tag), whatever type the sheet gives it.
bool isSoundFile(const QString& path);

} // namespace TrackFileNames
