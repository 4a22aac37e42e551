// The text store behind a console pane: lines end at CR LF alone, rows are counted as the text
// arrives, and a screen reader's offsets land on the characters the pane holds.

#include "core/ConsoleText.h"

#include <QTest>

namespace {
QStringList rowsOf(const ConsoleText& text) {
    QStringList rows;
    for (qsizetype row = 0; row < text.rowCount(); ++row) {
        const ConsoleText::Row shown = text.row(row);
        rows.append(text.text().mid(shown.start, shown.length));
    }
    return rows;
}

// Console lines of every kind the store meets: short, empty, longer than a row, with and
// without spaces, and line breaks written in two pieces.
QString mixedText() {
    QString text;
    // The break comes before each entry, so the text opens with an empty line and 150 breaks make
    // 151 lines. Case 5 thereby ends in CR CR LF, where the first CR stays in the line.
    for (int line = 0; line < 150; ++line) {
        text += QStringLiteral("\r\n");
        switch (line % 7) {
        case 0:
            text += QStringLiteral("Searching CD...");
            break;
        case 1:
            break;
        case 2:
            text += QString(line % 53, QLatin1Char('x'));
            break;
        case 3:
            text +=
                QStringLiteral("WARNING:  There was 1 failure during initialization! ").repeated(line % 4);
            break;
        case 4:
            text += QStringLiteral("lone\rCR and lone\nLF stay in the line");
            break;
        case 5:
            text += QStringLiteral("CR at the end\r");
            break;
        case 6:
            text += QStringLiteral("Loading sample-disc/palvo-sample.bin...done");
            break;
        }
    }
    return text;
}
} // namespace

class ConsoleTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void wraps_data();
    void wraps();
    void rowsCountedPieceByPieceMatchACountOfTheWhole_data();
    void rowsCountedPieceByPieceMatchACountOfTheWhole();
    void caretPlaces();
    void readerOffsetsLandOnTheSameCharacters();
};

void ConsoleTextTest::lines_data() {
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QStringList{} << QStringList{""};
    QTest::newRow("CR LF") << QStringList{"a\r\nb"} << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QStringList{"a\rb"} << QStringList{"a\rb"};
    QTest::newRow("lone LF") << QStringList{"a\nb"} << QStringList{"a\nb"};
    QTest::newRow("LF CR") << QStringList{"a\n\rb"} << QStringList{"a\n\rb"};
    QTest::newRow("paragraph separator")
        << QStringList{QStringLiteral("a\u2029b")} << QStringList{QStringLiteral("a\u2029b")};
    // A CR that ends a write cannot be settled yet: the LF that follows makes it half of a break
    // and takes it out of the line.
    QTest::newRow("CR and LF written apart") << QStringList{"a\r", "\nb"} << QStringList{"a", "b"};
    // The CR kept from the first write is followed by another CR, so it is text; only the second
    // one and the LF make the break.
    QTest::newRow("CR CR LF") << QStringList{"a\r", "\r\n"} << QStringList{"a\r", ""};
    QTest::newRow("ends with a break") << QStringList{"a\r\n"} << QStringList{"a", ""};
    QTest::newRow("empty lines") << QStringList{"\r\n\r\n", "\r\n"} << QStringList{"", "", "", ""};
}

void ConsoleTextTest::lines() {
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, lines);
    ConsoleText text;
    for (const QString& piece : pieces)
        text.append(piece);
    QCOMPARE(text.text(), pieces.join(QString()));
    QStringList found;
    for (qsizetype line = 0; line < text.lineCount(); ++line)
        found.append(text.text().mid(text.lineStart(line), text.lineLength(line)));
    QCOMPARE(found, lines);
}

void ConsoleTextTest::wraps_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("fits") << 10 << "abcdefghij" << QStringList{"abcdefghij"};
    QTest::newRow("no word to break after") << 4 << "abcdefghij" << QStringList{"abcd", "efgh", "ij"};
    QTest::newRow("after a word") << 10 << "one two three" << QStringList{"one two ", "three"};
    // The blanks stay with the word before them, so this row has 8 characters at a width of 5: a
    // row's length may exceed the columns.
    QTest::newRow("spaces hang past the edge") << 5 << "abcde   fg" << QStringList{"abcde   ", "fg"};
    // The row ends at 26 characters because the next part would reach 43. A full stop is no place
    // to break, or the row could have run on past "sample." at 33.
    QTest::newRow("after a hyphen") << 38 << "Loading sample-disc/palvo-sample.bin...done"
                                    << QStringList{"Loading sample-disc/palvo-", "sample.bin...done"};
    QTest::newRow("the start-up warning")
        << 38 << "WARNING:  There was 1 failure during initialization!"
        << QStringList{"WARNING:  There was 1 failure during ", "initialization!"};
    // The long word starts on a row of its own instead of filling the fourth column, and is then
    // cut every 4 characters.
    QTest::newRow("a word longer than a row") << 4 << "ab cdefghij" << QStringList{"ab ", "cdef", "ghij"};
    QTest::newRow("empty") << 4 << "" << QStringList{""};
}

void ConsoleTextTest::wraps() {
    QFETCH(int, columns);
    QFETCH(QString, line);
    QFETCH(QStringList, rows);
    ConsoleText text;
    text.setColumns(columns);
    text.append(line);
    QCOMPARE(rowsOf(text), rows);
    QCOMPARE(text.rowCount(), rows.size());
}

void ConsoleTextTest::rowsCountedPieceByPieceMatchACountOfTheWhole_data() {
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("columns");
    for (int pieceSize : {1, 7, 4096}) {
        for (int columns : {3, 38}) {
            QTest::addRow("pieces of %d, %d columns", pieceSize, columns) << pieceSize << columns;
        }
    }
}

// Counting the rows as the text arrives must give what counting them over the whole text gives,
// however the text was cut into writes and whatever the width was while it arrived.
void ConsoleTextTest::rowsCountedPieceByPieceMatchACountOfTheWhole() {
    QFETCH(int, pieceSize);
    QFETCH(int, columns);
    const QString whole = mixedText();
    ConsoleText pieceByPiece;
    pieceByPiece.setColumns(40);
    for (qsizetype at = 0; at < whole.size(); at += pieceSize) {
        pieceByPiece.append(QStringView(whole).mid(at, pieceSize));
        // Pieces of one character start at every offset, so with them the width changes when half
        // the text is stored, and the rest arrives at the new width.
        if (at == whole.size() / 2)
            pieceByPiece.setColumns(columns);
    }
    // Both stores need the same width before they are compared; where it is set already, setting
    // it again must change no row.
    pieceByPiece.setColumns(columns);
    ConsoleText atOnce;
    atOnce.setColumns(columns);
    atOnce.append(whole);

    QCOMPARE(pieceByPiece.text(), whole);
    QCOMPARE(pieceByPiece.lineCount(), atOnce.lineCount());
    QCOMPARE(pieceByPiece.rowCount(), atOnce.rowCount());
    QCOMPARE(rowsOf(pieceByPiece), rowsOf(atOnce));
    // Every row is found again from any of its characters.
    for (qsizetype row = 0; row < atOnce.rowCount(); row += 13) {
        const ConsoleText::Row shown = atOnce.row(row);
        // Where a line is broken, the start of a row is also the end of the row before, and
        // placeOf must name the later one.
        QCOMPARE(atOnce.placeOf(shown.start).row, row);
        QCOMPARE(atOnce.offsetAt(row, 0), shown.start);
    }
}

void ConsoleTextTest::caretPlaces() {
    ConsoleText text;
    text.setColumns(4);
    // Offsets 0 to 3 are row 0 and 4 to 7 are row 1; 8 and 9 hold the CR and LF, x is at 10, and
    // 12 is the end of the text.
    text.append(QStringLiteral("abcdefgh\r\nxy"));
    // At the end of a full last row the caret stays on it; where a row was broken it starts the next.
    QCOMPARE(text.placeOf(8).row, 1);
    QCOMPARE(text.placeOf(8).column, 4);
    QCOMPARE(text.placeOf(4).row, 1);
    QCOMPARE(text.placeOf(4).column, 0);
    QCOMPARE(text.placeOf(10).row, 2);
    QCOMPARE(text.placeOf(12).column, 2);
    // A column past the end of the row gives that end, 12. A row past the last gives the last row,
    // whose start is 10.
    QCOMPARE(text.offsetAt(2, 99), 12);
    QCOMPARE(text.offsetAt(99, 0), 10);
}

void ConsoleTextTest::readerOffsetsLandOnTheSameCharacters() {
    ConsoleText text;
    text.append(QStringLiteral("Init...\r\n\r\nSCU -->GO\rx\r\n"));
    // Each of the three CR LF pairs is one character to the reader, so 24 stored characters become
    // 21, while the lone CR is kept.
    const QString readable = QStringLiteral("Init...\n\nSCU -->GO\rx\n");
    QCOMPARE(text.readableSize(), readable.size());
    QCOMPARE(text.readable(0, text.readableSize()), readable);
    for (qsizetype at = 0; at < readable.size(); ++at) {
        const qsizetype offset = text.fromReadable(at);
        QCOMPARE(text.toReadable(offset), at);
        // A break maps to its CR, so no reader's offset lands between CR and LF: the second break
        // is at 8 for the reader and at 9 in the store.
        const QChar expected = readable[at] == QLatin1Char('\n') ? QLatin1Char('\r') : readable[at];
        QCOMPARE(text.text()[offset], expected);
        QCOMPARE(text.readable(at, at + 1), readable.mid(at, 1));
    }
    QCOMPARE(text.fromReadable(readable.size()), text.size());
}

QTEST_APPLESS_MAIN(ConsoleTextTest)
#include "tst_console_text.moc"
