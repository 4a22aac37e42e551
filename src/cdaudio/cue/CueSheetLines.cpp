/*
 * Turns the raw bytes of a cue sheet into a list of files and a list of tracks. read() brings the
 * bytes to UTF-8, cuts them into lines and hands each line's keyword and remainder to a Reader,
 * which builds up one Sheet. The order of lines carries meaning: an INDEX or gap belongs to the
 * TRACK last seen, and an INDEX also to the FILE last seen. Reading stops at the first malformed
 * line, and what was gathered before it stays in the result, so a caller must look at isText and
 * malformed before using the lists.
 */
#include "cdaudio/cue/CueSheetLines.h"

#include "cdaudio/CdFormat.h"

#include <QSet>
#include <QStringConverter>

#include <optional>

namespace CueSheetLines {

namespace {
// Bounds both the count of TRACK lines and the number written on each.
constexpr int kMostTracks = 99;
constexpr int kFramesPerSecond = CdFormat::kSectorsPerSecond;

QString decoded(const QByteArray& bytes) {
    // A sequence cut short at the end is no UTF-8 either.
    auto fromUtf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result becomes a QString, so hasError() means something only
    // after this line; with auto here it would be asked too early.
    const QString text = fromUtf8(bytes);
    // Sheets written on older systems are often in Latin-1.
    return fromUtf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The sheet as UTF-8 bytes without its byte-order mark; nothing when it is no text. UTF-16 is
// told by its mark, which the systems that save sheets so always write; a NUL in anything else
// is no text's, and neither is UTF-16 cut in the middle of a character.
std::optional<QByteArray> asUtf8(const QByteArray& bytes) {
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // The mark is cut off here; a second one stays, as it does in a UTF-8 sheet.
        auto fromUtf16 =
            QStringDecoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = fromUtf16(QByteArrayView(bytes).sliced(2));
        // The size still counts the two bytes of the mark, so an odd size means that half a UTF-16
        // unit is left at the end.
        if (bytes.size() % 2 != 0 || fromUtf16.hasError() || text.contains(QChar(u'\0')))
            return std::nullopt;
        return text.toUtf8();
    }
    if (bytes.contains('\0'))
        return std::nullopt;
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

// A whole number of at most three digits; -1 for anything else.
int smallNumber(const QByteArray& text) {
    // Three digits keep the value at 999 or less, so the sum below cannot overflow. Leading zeros
    // count as digits: 007 is 7, but 0007 is refused.
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// minutes:seconds:frames in sectors; -1 when it is no such time or lies beyond 99:59:74.
qint64 sectorsOf(const QByteArray& time) {
    const QList<QByteArray> parts = time.split(':');
    if (parts.size() != 3)
        return -1;
    const int minutes = smallNumber(parts[0]);
    const int seconds = smallNumber(parts[1]);
    const int frames = smallNumber(parts[2]);
    if (minutes < 0 || minutes > 99 || seconds < 0 || seconds > 59 || frames < 0 ||
        frames >= kFramesPerSecond)
        return -1;
    // For example, 02:30:15 is (2 * 60 + 30) * 75 + 15 = 11265 sectors.
    return (qint64(minutes) * 60 + seconds) * kFramesPerSecond + frames;
}

// Expects the mode in capitals, as track() passes it.
bool isDataMode(const QByteArray& mode) {
    static const QSet<QByteArray> modes{"CDG",        "MODE1/2048", "MODE1/2352", "MODE2/2048", "MODE2/2324",
                                        "MODE2/2336", "MODE2/2352", "CDI/2336",   "CDI/2352"};
    return modes.contains(mode);
}

// Lines that say nothing about where the audio is.
bool isIgnored(const QByteArray& keyword) {
    static const QSet<QByteArray> keywords{"REM",        "CATALOG",   "CDTEXTFILE", "TITLE",   "PERFORMER",
                                           "SONGWRITER", "COMPOSER",  "ARRANGER",   "MESSAGE", "DISC_ID",
                                           "GENRE",      "TOC_INFO1", "TOC_INFO2",  "UPC_EAN", "SIZE_INFO",
                                           "ISRC",       "FLAGS"};
    return keywords.contains(keyword);
}

class Reader {
public:
    Sheet sheet;

    // False once the sheet is malformed.
    bool line(const QByteArray& keyword, const QByteArray& rest) {
        if (keyword == "FILE")
            return file(rest);
        if (keyword == "TRACK")
            return track(rest);
        if (keyword == "INDEX")
            return index(rest);
        if (keyword == "PREGAP" || keyword == "POSTGAP")
            return gap(keyword, rest);
        // The remainder of an ignored line is not checked, and such a line may stand anywhere,
        // even before the first TRACK.
        if (isIgnored(keyword))
            return true;
        return fail(QStringLiteral("no cue sheet command"));
    }

    // Must be called before line(), since both error texts and File::line take the number from
    // here.
    void atLine(int number) { m_line = number; }

private:
    // Returns false so that a command can record its error and end in one statement.
    bool fail(const QString& what) {
        sheet.malformed = QStringLiteral("line %1: %2").arg(m_line).arg(what);
        return false;
    }

    // The rest of a FILE line: a name, quoted when it holds blanks, then the type.
    bool file(const QByteArray& rest) {
        if (sheet.files.size() == kMostFiles)
            return fail(QStringLiteral("more than %1 FILE lines").arg(kMostFiles));
        File named;
        QByteArray type;
        if (rest.startsWith('"') || rest.startsWith('\'')) {
            // Only the quote character that opened the name closes it, so "It's.wav" in double
            // quotes keeps its apostrophe.
            const qsizetype close = rest.indexOf(rest[0], 1);
            if (close < 0)
                return fail(QStringLiteral("a name without its closing quote"));
            named.name = decoded(rest.mid(1, close - 1));
            type = rest.mid(close + 1).trimmed();
        } else {
            // The last blank parts name from type: my song.wav WAVE gives my song.wav and WAVE. A
            // single word is taken as a name without a type.
            const qsizetype blank = rest.lastIndexOf(' ');
            named.name = decoded(blank < 0 ? rest : rest.left(blank).trimmed());
            type = blank < 0 ? QByteArray() : rest.mid(blank + 1);
        }
        named.type = QString::fromLatin1(type.toUpper());
        named.line = m_line;
        sheet.files.append(named);
        return true;
    }

    bool track(const QByteArray& rest) {
        if (sheet.tracks.size() == kMostTracks)
            return fail(QStringLiteral("more than %1 tracks").arg(kMostTracks));
        // Splitting gives at least one word even when the line holds nothing more, so words[0]
        // exists; an empty one fails as a number.
        const QList<QByteArray> words = rest.simplified().split(' ');
        const int number = smallNumber(words[0]);
        // The number is checked but not kept: tracks stay in the order of their lines, and
        // repeated or skipped numbers pass.
        if (number < 1 || number > kMostTracks)
            return fail(QStringLiteral("a track number outside 1 to %1").arg(kMostTracks));
        const QByteArray mode = words.size() > 1 ? words[1].toUpper() : QByteArray();
        if (mode != "AUDIO" && !isDataMode(mode))
            return fail(QStringLiteral("a track of no known mode"));
        Track added;
        added.audio = mode == "AUDIO";
        // Data tracks are added too, so that their INDEX and gap lines do not land on the audio
        // track before them.
        sheet.tracks.append(added);
        return true;
    }

    bool index(const QByteArray& rest) {
        if (sheet.tracks.isEmpty())
            return fail(QStringLiteral("an INDEX before any TRACK"));
        const QList<QByteArray> words = rest.simplified().split(' ');
        const int number = smallNumber(words[0]);
        if (number < 0 || number > 99)
            return fail(QStringLiteral("an INDEX number outside 0 to 99"));
        const qint64 sectors = words.size() > 1 ? sectorsOf(words[1]) : -1;
        if (sectors < 0)
            return fail(QStringLiteral("an INDEX time that is none or lies beyond 99:59:74"));
        Track& current = sheet.tracks.last();
        // This is -1 while no FILE line has been read, which is no error here.
        const int file = int(sheet.files.size()) - 1;
        // Each index keeps its own file because a gap may end one file while its track starts the
        // next: INDEX 00, then a second FILE, then INDEX 01 gives files 0 and 1. Indexes from 02
        // up are checked but not kept, and a repeated 00 or 01 replaces the earlier one.
        if (number == 0) {
            current.index0 = sectors;
            current.fileAtIndex0 = file;
        } else if (number == 1) {
            current.index1 = sectors;
            current.fileAtIndex1 = file;
        }
        return true;
    }

    // Both keywords share this check and differ only in the field they set; a second gap of the
    // same kind replaces the first.
    bool gap(const QByteArray& keyword, const QByteArray& rest) {
        if (sheet.tracks.isEmpty())
            return fail(QStringLiteral("a %1 before any TRACK").arg(QLatin1String(keyword)));
        const qint64 sectors = sectorsOf(rest.simplified().split(' ')[0]);
        if (sectors < 0)
            return fail(
                QStringLiteral("a %1 that is no time or lies beyond 99:59:74").arg(QLatin1String(keyword)));
        (keyword == "PREGAP" ? sheet.tracks.last().pregap : sheet.tracks.last().postgap) = sectors;
        return true;
    }

    int m_line = 0;
};
} // namespace

Sheet read(const QByteArray& bytes) {
    const std::optional<QByteArray> text = asUtf8(bytes);
    if (!text) {
        Sheet notText;
        notText.isText = false;
        return notText;
    }
    // A view into text, which must therefore outlive the loop.
    QByteArrayView rest(*text);
    Reader reader;
    int number = 0;
    while (!rest.isEmpty()) {
        // Lines end at a line feed; trimming then removes the carriage return that some systems
        // put before it. Tabs become blanks throughout the line, so the commands need to look for
        // blanks only.
        const qsizetype end = rest.indexOf('\n');
        QByteArray line = (end < 0 ? rest : rest.first(end)).toByteArray().replace('\t', ' ').trimmed();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        // Counted before empty lines are skipped, so that the number in an error matches the sheet
        // as an editor shows it.
        reader.atLine(++number);
        if (line.isEmpty())
            continue;
        const qsizetype blank = line.indexOf(' ');
        const QByteArray keyword = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray words = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
        if (!reader.line(keyword, words))
            return reader.sheet;
    }
    return reader.sheet;
}

} // namespace CueSheetLines
