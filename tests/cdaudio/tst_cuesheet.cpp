// The audio tracks a cue sheet yields: which files, from which sector, how many, in which byte
// order, with which gaps, and what is left out and why.

#include "cdaudio/cue/CueSheet.h"

#include "cdaudio/cue/TrackFiles.h"
#include "support/FileOpens.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {
// What the process writes on its standard error while it lives: the reader writes nothing there,
// however bad the sheet.
class StderrCapture {
public:
    // Keeps a duplicate of the real standard error before the descriptor is redirected, as this
    // copy is the only way back to it. The members are initialised in declaration order, file
    // first, then the duplicate.
    StderrCapture() : m_file(std::tmpfile()), m_saved(dup(STDERR_FILENO)) {
        // Text still buffered from before must go to the old target. Flushed after the switch, it
        // would land in the temporary file and count as the reader's.
        std::fflush(stderr);
        // Replaces the descriptor itself, not just the stdio stream, so that direct writes to
        // descriptor 2 are caught as well.
        dup2(fileno(m_file), STDERR_FILENO);
    }
    // Restores before closing, so that standard error is back in place even when a check returns
    // early from the test. After text() the restore does nothing.
    ~StderrCapture() {
        restore();
        std::fclose(m_file);
    }
    // Ends the capture and returns what it caught. Restoring comes first because it flushes stderr
    // into the file, and because the redirected descriptor shares its file offset with m_file,
    // which is rewound next.
    QByteArray text() {
        restore();
        std::rewind(m_file);
        QByteArray written;
        char piece[256];
        while (const std::size_t size = std::fread(piece, 1, sizeof piece, m_file))
            written.append(piece, qsizetype(size));
        return written;
    }

private:
    // Can be called repeatedly: m_saved turns -1 after the first time, so text() followed by the
    // destructor neither redirects twice nor closes a descriptor that may have been reused since.
    void restore() {
        if (m_saved < 0)
            return;
        // Has to run while the descriptor still points at the temporary file, or the last buffered
        // text would escape the capture and appear on the real standard error.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved;
};

// Writes each entry below root: a sound file's header for .wav and .flac names, else a few
// sectors of silence. A name ending in "/" is a folder, "name->target" a symbolic link, and
// "fifo:name" a named pipe.
void createFiles(const QString& root, const QStringList& names) {
    // Entries are made in list order. QVERIFY and QCOMPARE leave by a plain return, so this helper
    // has to return void, and a failed check ends the helper, not the test that called it.
    for (const QString& name : names) {
        // The part before the arrow, or the whole name if it has none: "up->/" gives root/up.
        const QString path = root + QLatin1Char('/') + name.section(QLatin1String("->"), 0, 0);
        // Makes the folders above the entry. For "t.bin/" the path up to the last slash is
        // root/t.bin, so this already creates the folder entry itself.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Links are tested before the trailing slash, because "up->/" ends in one too and would
        // otherwise be passed over as a folder.
        if (name.contains(QLatin1String("->"))) {
            // The target is stored as written, so a relative one counts from the link's own
            // folder: "out.bin->../t.bin" leads to the t.bin one level up.
            QVERIFY(QFile::link(name.section(QLatin1String("->"), 1), path));
            continue;
        }
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (name.startsWith(QLatin1String("fifo:"))) {
            // Drops the five characters of "fifo:". The folders made above were for the name with
            // its prefix, so a pipe has to lie directly in root or in a folder an earlier entry
            // made.
            const QString pipe = root + QLatin1Char('/') + name.mid(5);
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            continue;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The header holds NULs, so its length of 16 is spelled out: taken as a plain C string it
        // would end after "RIFF" and one more byte. Names with no sound ending get four sectors of
        // 2352 zero bytes, 9408 in all.
        if (name.endsWith(QLatin1String(".wav")))
            file.write(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
        else if (name.endsWith(QLatin1String(".flac")))
            file.write("fLaC");
        else
            file.write(QByteArray(4 * 2352, '\0'));
    }
}

// "2: a.bin le 150+600, silence 150 | 3: ...", with the files relative to root.
QString describe(const QList<ImageTrack>& tracks, const QString& root) {
    QStringList described;
    // Turns the result into one line of text, so that a row states its expectation as a string and
    // a mismatch shows both sides in full. Sectors are printed as the reader gave them, without
    // conversion to time.
    for (const ImageTrack& track : tracks) {
        QStringList spans;
        for (const AudioSpan& span : track.spans) {
            // A silent span prints only its length, since it has no place in a file to tell.
            if (span.isSilence()) {
                spans.append(QStringLiteral("silence %1").arg(span.sectors));
                continue;
            }
            const char* order = span.order == SampleOrder::LittleEndian ? "le"
                                : span.order == SampleOrder::BigEndian  ? "be"
                                                                        : "decoded";
            // A negative sector count stands for an open end and prints as "end": a span from
            // sector 150 without a known length reads "a.bin le 150+end". The file is the one the
            // span names, so for a link inside the folder the text shows the link's target.
            spans.append(QStringLiteral("%1 %2 %3+%4")
                             .arg(QDir(root).relativeFilePath(span.file), QLatin1String(order))
                             .arg(span.firstSector)
                             .arg(span.sectors < 0 ? QStringLiteral("end") : QString::number(span.sectors)));
        }
        described.append(QStringLiteral("%1: %2").arg(track.number).arg(spans.join(QStringLiteral(", "))));
    }
    // No tracks give an empty string, which is how a row says that nothing may play.
    return described.join(QStringLiteral(" | "));
}

// Shared by the rows for a complete rip and for one with a missing file. The FILE line of track 2
// is the fourth line, and the missing file row expects that number in its message, so adding lines
// above it breaks that row.
const QByteArray redump = "FILE \"Game (Track 1).bin\" BINARY\n"
                          "  TRACK 01 MODE1/2352\n"
                          "    INDEX 01 00:00:00\n"
                          "FILE \"Game (Track 2).bin\" BINARY\n"
                          "  TRACK 02 AUDIO\n"
                          "    INDEX 00 00:00:00\n"
                          "    INDEX 01 00:02:00\n"
                          "FILE \"Game (Track 3).bin\" BINARY\n"
                          "  TRACK 03 AUDIO\n"
                          "    INDEX 00 00:00:00\n"
                          "    INDEX 01 00:02:00\n";
const QStringList redumpFiles{"Game (Track 1).bin", "Game (Track 2).bin", "Game (Track 3).bin"};

QByteArray oneAudioFile(const QByteArray& fileLine) {
    return fileLine + "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
}

// The UTF-8 text in another encoding, by default with its byte-order mark, as some rippers save
// sheets in UTF-16.
QByteArray encoded(const QByteArray& text, QStringEncoder::Encoding encoding, bool withMark = true) {
    // Without WriteBom the encoder emits no mark, which the row for UTF-16 without its mark
    // depends on.
    auto encoder =
        QStringEncoder(encoding, withMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder(QString::fromUtf8(text));
}

// A FILE name of the given length in five steps, four folders and the file.
QString longName(int length) {
    // Four characters go to the slashes. For 1,024 each step gets 1020 / 5 = 204 letters; for
    // 1,025 the division still gives 204 and the last step takes the odd one, 1025 - 4 - 816 =
    // 205. No step passes the 255 bytes usual file systems allow, so the file can really be
    // created.
    const int step = (length - 4) / 5;
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        parts.append(QString(i == 4 ? length - 4 - 4 * step : step, QLatin1Char('a' + i)));
    return parts.join(QLatin1Char('/'));
}
} // namespace

// Most cases are rows of tracks(), which hands sheet bytes to CueSheet::parse next to a folder
// filled for that row. The other tests go through CueSheet::read with a path, or count how often
// files are opened.
class CueSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tracks_data();
    void tracks();
    void unreadableSheets_data();
    void unreadableSheets();
    void aSheetLeadingOutOfItsFolderIsNotRead();
    void eachFileIsProbedOnce();
};

// Each row gives the sheet's bytes, the entries to create in the disc folder, the tracks in the
// form describe() prints, and a piece of text the problems must contain. Times are
// minutes:seconds:frames with 75 frames a second, one sector a frame, so 00:02:00 is sector 150.
void CueSheetTest::tracks_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("tracks");
    QTest::addColumn<QString>("problem");

    // The first audio track starts at its INDEX 01; each later one with its gap from INDEX 00.
    QTest::newRow("one file a track")
        << redump << redumpFiles << "2: Game (Track 2).bin le 150+end | 3: Game (Track 3).bin le 0+end"
        << "";
    // Track 2 starts at its INDEX 01, 12 x 75 = 900, and loses its gap from 750 as the first audio
    // track. It runs to INDEX 00 of track 3 at 20 x 75 = 1500, hence 600 sectors. Track 3 keeps
    // its gap and runs to 2250. Nothing in the sheet bounds track 4, so its end stays open.
    QTest::newRow("one file for all") << QByteArray("FILE \"game.bin\" BINARY\n"
                                                    "  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                                    "  TRACK 02 AUDIO\n    INDEX 00 00:10:00\n"
                                                    "    INDEX 01 00:12:00\n"
                                                    "  TRACK 03 AUDIO\n    INDEX 00 00:20:00\n"
                                                    "    INDEX 01 00:22:00\n"
                                                    "  TRACK 04 AUDIO\n    INDEX 01 00:30:00\n")
                                      << QStringList{"game.bin"}
                                      << "2: game.bin le 900+600 | 3: game.bin le 1500+750 | 4: game.bin le "
                                         "2250+end"
                                      << "";
    // PREGAP names a gap that is in no file, so its 150 sectors come as a silent span ahead of the
    // file's own audio.
    QTest::newRow("PREGAP is silence")
        << QByteArray("FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                      "FILE b.bin BINARY\n  TRACK 02 AUDIO\n    PREGAP 00:02:00\n"
                      "    INDEX 01 00:00:00\n")
        << QStringList{"a.bin", "b.bin"} << "1: a.bin le 0+end | 2: silence 150, b.bin le 0+end"
        << "";
    // The gap before the first audio track is dropped here too, as it is when INDEX 00 marks it.
    QTest::newRow("PREGAP of the first track") << QByteArray("FILE a.bin BINARY\n  TRACK 01 AUDIO\n"
                                                             "    PREGAP 00:02:00\n    INDEX 01 00:00:00\n")
                                               << QStringList{"a.bin"} << "1: a.bin le 0+end"
                                               << "";
    // Rips that keep each gap at the end of the track before it.
    QTest::newRow("gap in the file before")
        << QByteArray("FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n"
                      "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                      "    INDEX 00 04:10:20\nFILE \"02.wav\" WAVE\n"
                      "    INDEX 01 00:00:00\n  TRACK 03 AUDIO\n"
                      "    INDEX 00 00:20:00\n    INDEX 01 00:22:00\n")
        << QStringList{"01.wav", "02.wav"}
        << "1: 01.wav decoded 0+18770 | 2: 01.wav decoded 18770+end, 02.wav "
           "decoded 0+1500 | 3: 02.wav decoded 1500+end"
        << "";
    QTest::newRow("MOTOROLA") << oneAudioFile("FILE \"t.bin\" MOTOROLA") << QStringList{"t.bin"}
                              << "1: t.bin be 0+end"
                              << "";
    QTest::newRow("type in small letters")
        << oneAudioFile("file \"t.bin\" motorola") << QStringList{"t.bin"} << "1: t.bin be 0+end"
        << "";
    QTest::newRow("MP3 type") << oneAudioFile("FILE \"t.mp3\" MP3") << QStringList{"t.mp3"}
                              << "1: t.mp3 decoded 0+end"
                              << "";
    // The sheet calls it BINARY, yet it is to be decoded: raw playback of a compressed file would
    // be noise.
    QTest::newRow("FLAC under BINARY")
        << oneAudioFile("FILE \"t.flac\" BINARY") << QStringList{"t.flac"} << "1: t.flac decoded 0+end"
        << "";
    QTest::newRow("unquoted name") << oneAudioFile("FILE track.bin BINARY") << QStringList{"track.bin"}
                                   << "1: track.bin le 0+end"
                                   << "";
    // The two blanks must survive: a parser that splits a line at blanks and joins it again with
    // one would look for another name.
    QTest::newRow("blanks in the name")
        << oneAudioFile("FILE \"a  b.bin\" BINARY") << QStringList{"a  b.bin"} << "1: a  b.bin le 0+end"
        << "";
    // The mark stands in a literal of its own because F is a hexadecimal digit: written together,
    // the last escape would run on into FILE.
    QTest::newRow("CR LF and a BOM") << QByteArray("\xEF\xBB\xBF"
                                                   "FILE \"t.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n"
                                                   "    INDEX 01 00:00:00\r\n")
                                     << QStringList{"t.bin"} << "1: t.bin le 0+end"
                                     << "";
    // Matches whatever the case of folder and file, and the span carries the spelling found on
    // disk, not the sheet's.
    QTest::newRow("other letter case") << oneAudioFile("FILE \"Sub/TRACK.BIN\" BINARY")
                                       << QStringList{"sub/Track.bin"} << "1: sub/Track.bin le 0+end"
                                       << "";
    QTest::newRow("name in single quotes")
        << oneAudioFile("FILE 'a b.bin' BINARY") << QStringList{"a b.bin"} << "1: a b.bin le 0+end"
        << "";
    // Track 1 ends at INDEX 01 of track 2, sector 150, since no INDEX 00 precedes it. The
    // one-second PREGAP adds 75 silent sectors without shifting any position in the file.
    QTest::newRow("keywords in small letters")
        << QByteArray("file \"t.bin\" binary\n  track 01 audio\n    index 01 00:00:00\n"
                      "  Track 02 Audio\n    Pregap 00:01:00\n    Index 01 00:02:00\n")
        << QStringList{"t.bin"} << "1: t.bin le 0+150 | 2: silence 75, t.bin le 150+end"
        << "";
    // The highest position accepted: (99 x 60 + 59) x 75 + 74 = 449999.
    QTest::newRow("the longest disc") << oneAudioFile("FILE t.bin BINARY").replace("00:00:00", "99:59:74")
                                      << QStringList{"t.bin"} << "1: t.bin le 449999+end"
                                      << "";
    // Two tracks rather than one, so that a line end decoded wrongly shows up as a lost track or a
    // wrong start.
    const QByteArray lf = oneAudioFile("FILE \"t.bin\" BINARY") + "  TRACK 02 AUDIO\n    INDEX 01 00:00:02\n";
    QTest::newRow("UTF-16 LE with its mark") << encoded(lf, QStringEncoder::Utf16LE) << QStringList{"t.bin"}
                                             << "1: t.bin le 0+2 | 2: t.bin le 2+end"
                                             << "";
    // Works on a copy because replace() changes the array in place and lf is const.
    QTest::newRow("UTF-16 BE with its mark, CR LF")
        << encoded(QByteArray(lf).replace("\n", "\r\n"), QStringEncoder::Utf16BE) << QStringList{"t.bin"}
        << "1: t.bin le 0+2 | 2: t.bin le 2+end"
        << "";
    // U+266A does not fit in one byte, so a reader that just dropped every second byte of the
    // sheet would pass the plain rows but not find this file.
    QTest::newRow("UTF-16 name beyond Latin-1")
        << encoded(oneAudioFile("FILE \"\xE2\x99\xAA \xC3\xA9t\xC3\xA9.bin\" BINARY"),
                   QStringEncoder::Utf16LE)
        << QStringList{"\u266A \u00E9t\u00E9.bin"} << "1: \u266A \u00E9t\u00E9.bin le 0+end"
        << "";
    // Gaps of silence around a track, in the order a disc plays them.
    QTest::newRow("PREGAP with INDEX 00, then POSTGAP")
        << QByteArray("FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    POSTGAP 00:00:07\n"
                      "  TRACK 02 AUDIO\n    PREGAP 00:00:05\n    INDEX 00 00:00:50\n    INDEX 01 00:00:60\n"
                      "    POSTGAP 00:01:00\n")
        << QStringList{"a.bin"} << "1: a.bin le 0+50, silence 7 | 2: silence 5, a.bin le 50+end, silence 75"
        << "";
    // INDEX 00 at sector 40 ends track 1 in a.bin. Track 2 then has three spans: the PREGAP's
    // silence, the rest of a.bin as its gap, and b.bin from INDEX 01.
    QTest::newRow("PREGAP with INDEX 00 in the file before")
        << QByteArray(
               "FILE a.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
               "    PREGAP 00:00:03\n    INDEX 00 00:00:40\nFILE b.bin BINARY\n    INDEX 01 00:00:00\n")
        << QStringList{"a.bin", "b.bin"} << "1: a.bin le 0+40 | 2: silence 3, a.bin le 40+end, b.bin le 0+end"
        << "";
    // The silence follows a span whose end is open, so the 150 sectors come after however much the
    // file turns out to hold.
    QTest::newRow("POSTGAP of the last track") << oneAudioFile("FILE a.bin BINARY") + "    POSTGAP 00:02:00\n"
                                               << QStringList{"a.bin"} << "1: a.bin le 0+end, silence 150"
                                               << "";
    // One frame past 99:59:74. The frame field stops at 74, and the fault costs the whole sheet,
    // not just the gap.
    QTest::newRow("POSTGAP beyond the longest disc")
        << oneAudioFile("FILE a.bin BINARY") + "    POSTGAP 99:59:75\n"
        << QStringList{"a.bin"} << ""
        << "malformed";
    // A name as long as a rip's may be, and one character more, which is not looked for.
    QTest::newRow("a FILE name of 1,024 characters")
        << oneAudioFile("FILE \"" + longName(1024).toUtf8() + "\" BINARY") << QStringList{longName(1024)}
        << "1: " + longName(1024) + " le 0+end"
        << "";
    // The file exists on disk all the same, so its length is the only reason for leaving it out.
    QTest::newRow("a FILE name of 1,025 characters")
        << oneAudioFile("FILE \"" + longName(1025).toUtf8() + "\" BINARY") << QStringList{longName(1025)}
        << ""
        << "a name of 1025 characters in 5 steps is longer than any track file's";
    // Track n starts at n seconds.
    QByteArray tracks99 = "FILE t.bin BINARY\n";
    QStringList played99;
    // Builds the sheet and the expected text side by side. Track 60 starts at 01:00:00, sector
    // 4500, and track 99 at 01:39:00, sector 7425. Each track lasts 75 sectors up to the next
    // one's start, except the last, whose end stays open.
    for (int track = 1; track <= 99; ++track) {
        tracks99 += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
                        .arg(track)
                        .arg(track / 60, 2, 10, QLatin1Char('0'))
                        .arg(track % 60, 2, 10, QLatin1Char('0'))
                        .toLatin1();
        played99.append(QStringLiteral("%1: t.bin le %2+%3")
                            .arg(track)
                            .arg(track * 75)
                            .arg(track < 99 ? QStringLiteral("75") : QStringLiteral("end")));
    }
    // The largest number of tracks accepted. The next row adds one more to the same sheet and
    // loses all of them.
    QTest::newRow("99 tracks") << tracks99 << QStringList{"t.bin"} << played99.join(QStringLiteral(" | "))
                               << "";
    // Its line is the 200th: a FILE line, then two lines a track.
    QTest::newRow("a 100th TRACK") << tracks99 + "  TRACK 99 AUDIO\n    INDEX 01 01:40:00\n"
                                   << QStringList{"t.bin"} << ""
                                   << "malformed: line 200: more than 99 tracks";
    QTest::newRow("backslash separator")
        << oneAudioFile("FILE \"sub\\t.bin\" BINARY") << QStringList{"sub/t.bin"} << "1: sub/t.bin le 0+end"
        << "";

    // Faults: what can be played is, the rest is left out with its reason.
    QTest::newRow("missing file") << redump << QStringList{"Game (Track 1).bin", "Game (Track 3).bin"}
                                  << "3: Game (Track 3).bin le 0+end"
                                  << "Track 2: the FILE of line 4: there is no such file in";
    // tracks() puts a t.bin beside the disc folder as well, so the file named here does exist and
    // only its place can rule it out.
    QTest::newRow("parent folder") << oneAudioFile("FILE \"../t.bin\" BINARY") << QStringList{"t.bin"} << ""
                                   << "Track 1: the FILE of line 1: it lies outside";
    QTest::newRow("absolute path") << oneAudioFile("FILE \"/etc/passwd\" BINARY") << QStringList{} << ""
                                   << "lies outside";
    QTest::newRow("drive letter") << oneAudioFile("FILE \"C:\\t.bin\" BINARY") << QStringList{} << ""
                                  << "lies outside";
    QTest::newRow("a folder for a file")
        << oneAudioFile("FILE \"t.bin\" BINARY") << QStringList{"t.bin/"} << ""
        << "not a regular file";
    // The target is both outside the folder and no regular file. The expected reason shows that
    // its place is judged first.
    QTest::newRow("a link to a device")
        << oneAudioFile("FILE \"t.bin\" BINARY") << QStringList{"t.bin->/dev/zero"} << ""
        << "lies outside";
    // Opening a pipe for reading normally blocks until somebody writes to it, so a reader that
    // opened it before looking at its kind would hang this test.
    QTest::newRow("a named pipe") << oneAudioFile("FILE \"t.bin\" BINARY") << QStringList{"fifo:t.bin"} << ""
                                  << "not a regular file";
    // Links are followed, and what they lead to must lie inside the folder.
    QTest::newRow("a link to the root")
        << oneAudioFile("FILE \"up/etc/passwd\" BINARY") << QStringList{"up->/"} << ""
        << "lies outside";
    QTest::newRow("a link to a file outside")
        << oneAudioFile("FILE \"out.bin\" BINARY") << QStringList{"out.bin->../t.bin"} << ""
        << "lies outside";
    // The link resolves to a file within the folder, and the span names that file rather than the
    // link.
    QTest::newRow("a link inside") << oneAudioFile("FILE \"in.bin\" BINARY")
                                   << QStringList{"sub/t.bin", "in.bin->sub/t.bin"} << "1: sub/t.bin le 0+end"
                                   << "";
    QTest::newRow("data only") << QByteArray(
                                      "FILE t.bin BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n")
                               << QStringList{"t.bin"} << ""
                               << "no audio track";
    QTest::newRow("no INDEX 01") << QByteArray("FILE t.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n")
                                 << QStringList{"t.bin"} << ""
                                 << "Track 1 has no INDEX 01";
    // INDEX 02 comes first but does not set the start; INDEX 1 does, at frame 5. Numbers and times
    // may be written without leading zeros. Track 1 is left out alone and track 2 still plays.
    QTest::newRow("a track with no index, the next with index 2 and 1")
        << QByteArray("FILE t.bin BINARY\n  TRACK 01 AUDIO\n    FLAGS DCP\n  TRACK 02 AUDIO\n"
                      "    INDEX 02 00:00:01\n    INDEX 1 0:0:5\n")
        << QStringList{"t.bin"} << "2: t.bin le 5+end"
        << "Track 1 has no INDEX 01";
    QTest::newRow("no FILE") << QByteArray("TRACK 01 AUDIO\n  INDEX 01 00:00:00\n") << QStringList{} << ""
                             << "Track 1 has no INDEX 01 in a FILE";
    // Track 1 would run from sector 750 to 375, so it is dropped. Track 2 starts at 5 x 75 = 375
    // and is unaffected.
    QTest::newRow("indexes out of order") << QByteArray("FILE t.bin BINARY\n  TRACK 01 AUDIO\n"
                                                        "    INDEX 01 00:10:00\n  TRACK 02 AUDIO\n"
                                                        "    INDEX 01 00:05:00\n")
                                          << QStringList{"t.bin"} << "2: t.bin le 375+end"
                                          << "Track 1 ends before it begins";
    // What no disc holds makes the whole sheet malformed: none of it plays.
    const QByteArray twoTracks = "FILE t.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 AUDIO\n";
    // Each line is put in after TRACK 02, so that the faultless track 1 shows that nothing is
    // salvaged. 35791395 minutes make 2147483700 seconds, just above the largest 32-bit int,
    // 2147483647: arithmetic done before the range check would overflow. The pairs all deduce to
    // two const char pointers, which lets them share one list.
    for (const auto& [name, line] : {std::pair{"INDEX beyond the longest disc", "INDEX 01 35791395:00:00"},
                                     std::pair{"INDEX of 100 minutes", "INDEX 01 100:00:00"},
                                     std::pair{"INDEX of 60 seconds", "INDEX 01 00:60:00"},
                                     std::pair{"INDEX of 75 frames", "INDEX 01 00:00:75"},
                                     std::pair{"INDEX number 100", "INDEX 100 00:02:00"},
                                     std::pair{"PREGAP in frames", "PREGAP 2147483647"},
                                     std::pair{"PREGAP beyond the longest disc", "PREGAP 99:59:75"},
                                     std::pair{"track number 100", "TRACK 100 AUDIO"},
                                     std::pair{"unknown track mode", "TRACK 03 VIDEO"}}) {
        QTest::newRow(name) << twoTracks + line + "\n    INDEX 01 00:02:00\n"
                            << QStringList{"t.bin"} << ""
                            << "malformed";
    }
    // One line above the limit. The next row stands exactly on it and plays, so the two together
    // fix the boundary.
    QTest::newRow("more FILE lines than a disc needs")
        << QByteArray("FILE t.bin BINARY\n").repeated(199) + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        << QStringList{"t.bin"} << ""
        << "more than 198 FILE lines";
    // FILE lines that no track follows yield nothing; the track belongs to the last one.
    QTest::newRow("as many FILE lines as a disc needs")
        << QByteArray("FILE t.bin BINARY\n").repeated(198) + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        << QStringList{"t.bin"} << "1: t.bin le 0+end"
        << "";
    QTest::newRow("unclosed quote") << oneAudioFile("FILE \"t.bin BINARY") << QStringList{"t.bin"} << ""
                                    << "malformed";
    // Neither tracks nor a problem is given, so the row demands only that nothing plays; tracks()
    // then accepts whatever is reported.
    QTest::newRow("garbage line") << QByteArray("FILE t.bin BINARY\n  TRACK 01 AUDIO\n  garbage here\n")
                                  << QStringList{"t.bin"} << ""
                                  << "";
    QTest::newRow("empty") << QByteArray() << QStringList{} << ""
                           << "not a cue sheet";
    // The length is given because the array would otherwise end at the NUL: 18 bytes for the first
    // line, one for the NUL and 17 for the second line make 36.
    QTest::newRow("NUL inside") << QByteArray("FILE t.bin BINARY\n\0  TRACK 01 AUDIO\n", 36)
                                << QStringList{"t.bin"} << ""
                                << "It is not a cue sheet: it is not text";
    // UTF-32, or UTF-16 without its mark, has NULs between its letters.
    QTest::newRow("UTF-32 with its mark")
        << encoded(oneAudioFile("FILE t.bin BINARY"), QStringEncoder::Utf32LE) << QStringList{"t.bin"} << ""
        << "it is not text";
    QTest::newRow("UTF-16 without its mark")
        << encoded(oneAudioFile("FILE t.bin BINARY"), QStringEncoder::Utf16LE, false) << QStringList{"t.bin"}
        << ""
        << "it is not text";
    // An odd number of bytes leaves half of the last 16-bit unit, the line end. Everything before
    // it is good, but the sheet is still refused as a whole.
    QTest::newRow("UTF-16 cut in the middle of a letter")
        << encoded(oneAudioFile("FILE t.bin BINARY"), QStringEncoder::Utf16LE).chopped(1)
        << QStringList{"t.bin"} << ""
        << "it is not text";

    // Nothing of what the sheet holds is quoted in what is told of it: it may be any file.
    QTest::newRow("a word that is no command")
        << QByteArray("SECRET-TOKEN-7F3A9C\n") + oneAudioFile("FILE t.bin BINARY") << QStringList{"t.bin"}
        << ""
        << "It is malformed: line 1: no cue sheet command";
    // SECRET marks text that must not come back: tracks() searches the problems of each row for
    // it.
    QTest::newRow("a missing file's name")
        << oneAudioFile("FILE \"SECRET.bin\" BINARY") << QStringList{} << ""
        << "Track 1: the FILE of line 1: there is no such file in";
    // No such file exists there, yet the answer is that the name lies outside, so it does not give
    // away what the parent folder holds.
    QTest::newRow("a name outside") << oneAudioFile("FILE \"../SECRET.bin\" BINARY") << QStringList{} << ""
                                    << "Track 1: the FILE of line 1: it lies outside";
}

// Sets up a fresh folder for each row, parses the sheet against it, and compares tracks and
// problems separately, since a sheet can yield both.
void CueSheetTest::tracks() {
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, files);
    QFETCH(QString, tracks);
    QFETCH(QString, problem);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("disc"));
    // A decoy beside the disc folder, for the rows that lead out of it by "../t.bin" or by a link.
    createFiles(root.path(), {QStringLiteral("t.bin")});
    // Needed for rows that list no files: createFiles() makes folders only on behalf of an entry.
    QVERIFY(QDir().mkpath(folder));
    createFiles(folder, files);

    // Starts only now, so that preparing the files stays out of the capture. text() puts standard
    // error back before its result is compared, so a failure report is not swallowed.
    StderrCapture stderrText;
    const CueSheet::AudioTracks found = CueSheet::parse(sheet, folder);
    // Whatever the sheet holds, the cue reader says nothing of it on standard error.
    QCOMPARE(stderrText.text(), QByteArray());
    QCOMPARE(describe(found.tracks, folder), tracks);
    const QString problems = found.problems.join(QLatin1Char('\n'));
    // An expected problem need only occur somewhere in the joined text. With none expected, a row
    // that has tracks must report nothing at all, while a row without tracks may report anything.
    QVERIFY2(problem.isEmpty() ? tracks.isEmpty() || problems.isEmpty() : problems.contains(problem),
             qPrintable(problems));
    QVERIFY2(!problems.contains(QLatin1String("SECRET")), qPrintable(problems));
}

void CueSheetTest::unreadableSheets_data() {
    // The size also selects what is created: -1 nothing, -2 a folder of that name, and zero or
    // more a file of that many bytes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << "none.cue" << qint64(-1) << "Cannot read the cue sheet";
    QTest::newRow("a folder") << "folder.cue" << qint64(-2) << "Cannot read the cue sheet";
    // The file is filled with NULs, so a reader that took it in would call it no text. Expecting
    // the message on size pins down that the limit is what stops it.
    QTest::newRow("huge") << "huge.cue" << qint64(2) * 1024 * 1024 << "too large for a cue sheet";
}

void CueSheetTest::unreadableSheets() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, problem);
    QTemporaryDir root;
    const QString path = root.filePath(name);
    if (size == -2)
        QVERIFY(QDir().mkpath(path));
    if (size >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the length without writing any data, which keeps the large file cheap to make.
        QVERIFY(file.resize(size));
    }
    const CueSheet::AudioTracks found = CueSheet::read(path);
    QVERIFY(found.tracks.isEmpty());
    // Exactly one problem: a sheet that cannot be read must not also be reported as malformed or
    // as having no audio track.
    QCOMPARE(found.problems.size(), 1);
    QVERIFY2(found.problems.first().contains(problem), qPrintable(found.problems.first()));
}

// GAME.cue is a link to a private file beside the disc folder: it is not opened, and what is
// told of it says why without a word of what the file holds.
void CueSheetTest::aSheetLeadingOutOfItsFolderIsNotRead() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const TestSupport::SheetLeadingOut sheet = TestSupport::sheetLeadingOut(root.path());
    QVERIFY(sheet.made);
    FileOpens opens;
    // Watching has to begin before the sheet is read, or the count of zero below would prove
    // nothing.
    QVERIFY(opens.watch(sheet.secret));

    const CueSheet::AudioTracks found = CueSheet::read(sheet.sheet);
    QVERIFY(!found.isSheet);
    QCOMPARE(found.problems.size(), 1);
    // The message may name the link, GAME.cue, but the checks that follow rule out the content of
    // the file behind it, both in the text and by the number of times it was opened.
    QVERIFY2(
        found.problems[0].startsWith(QLatin1String("Cannot read the cue sheet GAME.cue: it lies outside")),
        qPrintable(found.problems[0]));
    QVERIFY(!found.problems[0].contains(QLatin1String("SECRET")));
    QCOMPARE(opens.of(sheet.secret), 0);
}

// A single-file image of ten tracks: its one file is looked at once for all of them.
void CueSheetTest::eachFileIsProbedOnce() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    createFiles(root.path(), {QStringLiteral("image.wav"), QStringLiteral("data.bin")});
    QByteArray sheet =
        "FILE data.bin BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\nFILE image.wav WAVE\n";
    // Tracks 2 to 11 start a second apart, each with a gap of two frames. The seconds run from 0
    // to 9 behind a fixed "0", so an eleventh audio track would need another way to write the
    // time.
    for (int track = 2; track <= 11; ++track)
        sheet += "  TRACK " + QByteArray::number(track) + " AUDIO\n    INDEX 00 00:0" +
                 QByteArray::number(track - 2) + ":00\n    INDEX 01 00:0" + QByteArray::number(track - 2) +
                 ":02\n";
    // Created after createFiles() has written both files, so that the test's own opens stay out of
    // the counts.
    FileOpens opens;
    for (const char* name : {"image.wav", "data.bin"})
        QVERIFY(opens.watch(root.filePath(QLatin1String(name))));

    // Passes its own TrackFiles to parse() instead of a folder name, so one object serves all ten
    // tracks of the sheet.
    TrackFiles files(root.path());
    const CueSheet::AudioTracks found = CueSheet::parse(sheet, files);
    // Checked before the opens: a sheet that failed to parse could also leave the file opened once
    // or not at all.
    QCOMPARE(found.tracks.size(), 10);
    QCOMPARE(opens.of(root.filePath(QStringLiteral("image.wav"))), 1);
    // The data track's file is never played, so never probed.
    QCOMPARE(opens.of(root.filePath(QStringLiteral("data.bin"))), 0);
}

// Runs the tests on a QCoreApplication, without a display. The moc file has to be included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CueSheetTest)
#include "tst_cuesheet.moc"
