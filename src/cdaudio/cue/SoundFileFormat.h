#pragma once

#include <QString>

class RegularFile;

// The sound formats that rips keep their tracks in, told by the file's first bytes: WAVE, AIFF,
// FLAC, Ogg Vorbis and MP3. Only these are handed to libsndfile, so that whatever else a file
// holds never reaches the library's rarely used readers.
namespace SoundFileFormat {

enum class Format { None, Wave, Aiff, Flac, OggVorbis, Mp3 };

// The format the file's header shows; None for anything else.
Format of(const RegularFile& file);

// What the file's header shows it to be, for telling why a file of no format above is not played:
// "an Ogg Opus file", "a WavPack file", ..., or "no sound file of a known kind".
QString kindOf(const RegularFile& file);

// Whether what libsndfile opened (its SF_INFO format) is the format the header showed.
bool opensAs(Format format, int libsndfileFormat);

// How libsndfile hands over the samples of the codec it opened: as integers for PCM of 16, 24 and
// 32 bits and for FLAC, as fractions of full scale for float and double PCM, Vorbis and MPEG
// layer III. Rips use no other codec: the rest (ADPCM, GSM 6.10, G.72x, A-law, µ-law, DWVW, 8-bit
// PCM, ...) is Refused, so that it never reaches the library's rarely used decoders.
enum class Samples { Refused, Integers, Fractions };
Samples samplesOf(int libsndfileFormat);

// The codec's name as libsndfile gives it, for telling why a file is not played.
QString codecName(int libsndfileFormat);

} // namespace SoundFileFormat
