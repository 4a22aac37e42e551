#pragma once

class RegularFile;

// The sound formats that rips keep their tracks in, told by the file's first bytes: WAVE, AIFF,
// FLAC, Ogg Vorbis and MP3. Only these are handed to libsndfile, so that whatever else a file
// holds never reaches the library's rarely used readers.
namespace SoundFileFormat {

enum class Format { None, Wave, Aiff, Flac, OggVorbis, Mp3 };

// The format the file's header shows; None for anything else.
Format of(const RegularFile& file);

// Whether what libsndfile opened (its SF_INFO format) is the format the header showed.
bool opensAs(Format format, int libsndfileFormat);

} // namespace SoundFileFormat
