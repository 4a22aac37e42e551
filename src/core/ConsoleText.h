#pragma once

#include <QList>
#include <QString>

// The text of one console pane: the characters written, in order, in one string, with a table
// of where its lines start. Lines end at CR LF; any other character, a lone CR or LF included,
// is part of its line. The pane shows a line in rows of a fixed number of columns, a long line
// wrapped after a word where it can be, and the rows are counted as lines arrive, so that
// appending costs the same however long the text has grown.
class ConsoleText {
public:
    // One row as shown: where it starts in the text and how many characters it holds.
    struct Row {
        qsizetype line = 0;
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // Where an offset of the text is shown: its row, and its column within the row.
    struct Place {
        qsizetype row = 0;
        qsizetype column = 0;
    };

    // Where a line ends.
    static inline const QString lineBreak = QStringLiteral("\r\n");

    ConsoleText();

    const QString& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    void append(QStringView text);
    void clear();

    qsizetype lineCount() const { return m_lineStarts.size(); }
    qsizetype lineStart(qsizetype line) const { return m_lineStarts[line]; }
    qsizetype lineLength(qsizetype line) const;
    qsizetype lineAt(qsizetype offset) const;

    int columns() const { return m_columns; }
    void setColumns(int columns);
    qsizetype rowCount() const { return m_rowCount; }
    Row row(qsizetype row) const;
    // Rows one after the other, found at once.
    QList<Row> rows(qsizetype first, qsizetype count) const;
    // A caret at the end of a line stays on its last row, also when that row is full.
    Place placeOf(qsizetype offset) const;
    qsizetype offsetAt(qsizetype row, qsizetype column) const;

    // The text as a screen reader reads it: each CR LF is one line feed. Offsets are converted
    // both ways so that a reader's offsets land on the same characters.
    qsizetype readableSize() const { return m_text.size() - (lineCount() - 1); }
    qsizetype toReadable(qsizetype offset) const { return offset - lineAt(offset); }
    qsizetype fromReadable(qsizetype readable) const;
    QString readable(qsizetype from, qsizetype to) const;

private:
    // Every this many lines the table keeps the number of rows before them, so that finding a row
    // looks at no more than this many lines.
    static constexpr qsizetype linesPerStep = 64;
    // Longer lines are cut at the pane's width without looking for words, so that no line,
    // however long, makes painting a row slow.
    static constexpr qsizetype longestWrappedByWords = 64 * 1024;

    QStringView lineText(qsizetype line) const;
    // Hands where each row of a line after its first starts, counted from the line's start, to
    // next.
    template <class Next> void walkRows(QStringView line, Next next) const;
    // Where the rows of a line start, counted from the line's start.
    QList<qsizetype> rowStarts(QStringView line) const;
    qsizetype rowsOf(QStringView line) const;
    qsizetype rowsBeforeLine(qsizetype line) const;
    void addLine(qsizetype start);
    void recountRows();

    QString m_text;
    QList<qsizetype> m_lineStarts;
    QList<qsizetype> m_rowsBeforeStep;
    qsizetype m_rowCount = 0;
    int m_columns = 1;
};
