/*
 * Recognises sound files by their leading bytes and interprets the format codes that libsndfile
 * reports. of() picks one of the playable formats from the header, and kindOf() words a
 * description for a file where it found none. Once the library has opened a file, opensAs()
 * compares its answer with that header, while samplesOf() and codecName() look at the codec.
 * Nothing is kept between calls: of() and kindOf() each read the header again.
 */
#include "cdaudio/cue/SoundFileFormat.h"

#include "files/RegularFile.h"

#include <QByteArray>

#include <sndfile.h>

namespace SoundFileFormat {

namespace {
// Enough for every header below but MP3's, which may follow a tag.
constexpr qint64 kHeaderBytes = 64;

// Reads 0 past the end, so the header tests need no length checks of their own. The cast keeps
// bytes from 0x80 up positive where char is signed.
unsigned char at(const QByteArray& bytes, qsizetype index) {
    return index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : 0;
}

// The first packet of an Ogg stream, which tells its codec; empty when it is no Ogg stream.
QByteArray firstOggPacket(const QByteArray& start) {
    if (!start.startsWith("OggS") || at(start, 4) != 0)
        return {};
    // An Ogg page header has 27 bytes, the last of which counts the entries of the segment table
    // that follows. With one entry the packet starts at byte 28; a start beyond the bytes read
    // gives an empty packet.
    return start.mid(27 + at(start, 26));
}

// An Ogg stream whose first packet is a Vorbis identification header.
bool isOggVorbis(const QByteArray& start) {
    return firstOggPacket(start).startsWith(QByteArray("\x01vorbis", 7));
}

// An MPEG audio frame header of layer III (version, layer, bit rate and sample rate valid).
bool isMp3Frame(const QByteArray& frame) {
    const unsigned char b1 = at(frame, 1);
    const unsigned char b2 = at(frame, 2);
    // For example, FF FB 90 passes: all sync bits are set, the version bits are 3, the layer bits
    // 1, the bit rate index 9 and the sample rate index 0.
    return at(frame, 0) == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) == 1 &&
           (b2 >> 4) != 0xF && (b2 >> 4) != 0 && ((b2 >> 2) & 3) != 3;
}

// Where the audio of an MP3 starts: after its ID3v2 tag when it has one.
qint64 afterId3Tag(const QByteArray& start) {
    if (!start.startsWith("ID3") || start.size() < 10)
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        // Each size byte carries seven bits, so a set top bit means this is no valid tag; -1 makes
        // of() rule out MP3.
        if (at(start, i) & 0x80)
            return -1;
        size = (size << 7) | at(start, i);
    }
    const bool footer = at(start, 5) & 0x10;
    // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the audio starts at byte 267, or at 277
    // with a footer.
    return 10 + size + (footer ? 10 : 0);
}
} // namespace

Format of(const RegularFile& file) {
    const QByteArray start = file.read(0, kHeaderBytes);
    const QByteArray kind = start.mid(8, 4);
    if (start.startsWith("RIFF") && kind == "WAVE")
        return Format::Wave;
    if (start.startsWith("FORM") && (kind == "AIFF" || kind == "AIFC"))
        return Format::Aiff;
    if (start.startsWith("fLaC"))
        return Format::Flac;
    if (isOggVorbis(start))
        return Format::OggVorbis;
    const qint64 audio = afterId3Tag(start);
    // A tag may run far past the bytes already read, so the frame header behind it is fetched
    // separately.
    if (audio >= 0 && isMp3Frame(audio == 0 ? start : file.read(audio, 4)))
        return Format::Mp3;
    return Format::None;
}

QString kindOf(const RegularFile& file) {
    const QByteArray start = file.read(0, kHeaderBytes);
    const QByteArray packet = firstOggPacket(start);
    if (packet.startsWith("OpusHead"))
        return QStringLiteral("an Ogg Opus file");
    // The literal is in two parts because the F of FLAC would otherwise be read as another hex
    // digit of the escape.
    if (packet.startsWith("\x7F"
                          "FLAC"))
        return QStringLiteral("an Ogg FLAC file");
    if (packet.startsWith("Speex"))
        return QStringLiteral("an Ogg Speex file");
    // Must follow the tests for named codecs, as it matches any Ogg stream, even one whose first
    // packet could not be found.
    if (start.startsWith("OggS"))
        return QStringLiteral("an Ogg file of another codec");
    if (start.startsWith("wvpk"))
        return QStringLiteral("a WavPack file");
    if (start.startsWith("MAC "))
        return QStringLiteral("a Monkey's Audio file");
    if (start.mid(4, 4) == "ftyp")
        return QStringLiteral("an MP4 file");
    // WAVE and AIFF files would match here too, so the answer makes sense only after of() gave
    // None.
    if (start.startsWith("RIFF") || start.startsWith("FORM"))
        return QStringLiteral("a RIFF or IFF file of another kind");
    return QStringLiteral("no sound file of a known kind");
}

bool opensAs(Format format, int libsndfileFormat) {
    const int major = libsndfileFormat & SF_FORMAT_TYPEMASK;
    switch (format) {
    case Format::Wave:
        // The library reports WAVE files with an extensible header as a type of their own, which
        // of() does not tell apart.
        return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
    case Format::Aiff:
        return major == SF_FORMAT_AIFF;
    case Format::Flac:
        return major == SF_FORMAT_FLAC;
    case Format::OggVorbis:
        // Ogg holds many codecs, so the container alone proves nothing and the codec is compared
        // as well.
        return major == SF_FORMAT_OGG && (libsndfileFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
    case Format::Mp3:
        return major == SF_FORMAT_MPEG;
    case Format::None:
        break;
    }
    return false;
}

Samples samplesOf(int libsndfileFormat) {
    // Comes before the codec switch because FLAC of 8 bits carries a codec code that the switch
    // refuses.
    if ((libsndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        return Samples::Integers;
    switch (libsndfileFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        return Samples::Integers;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_MPEG_LAYER_III:
        return Samples::Fractions;
    default:
        return Samples::Refused;
    }
}

QString codecName(int libsndfileFormat) {
    SF_FORMAT_INFO info{};
    // With the container bits removed, the library looks up the name of the codec instead of the
    // container's.
    info.format = libsndfileFormat & SF_FORMAT_SUBMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) != 0 || !info.name)
        return QStringLiteral("codec 0x%1").arg(info.format, 4, 16, QLatin1Char('0'));
    return QString::fromUtf8(info.name);
}

} // namespace SoundFileFormat
