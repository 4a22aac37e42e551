#include "core/ConsoleText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

ConsoleText::ConsoleText() {
    clear();
}

void ConsoleText::clear() {
    m_text = QString();
    m_lineStarts = {0};
    m_rowsBeforeStep = {0};
    m_rowCount = 1;
}

void ConsoleText::append(QStringView text) {
    if (text.isEmpty())
        return;
    // The last line may grow and may be ended by the new text, also by an LF that follows a CR
    // written before; its rows are counted again once it is known where it ends.
    m_rowCount -= rowsOf(lineText(lineCount() - 1));
    const qsizetype from = std::max(m_text.size() - 1, m_lineStarts.back());
    m_text.append(text);
    const QStringView written(m_text);
    for (qsizetype at = written.indexOf(lineBreak, from); at >= 0; at = written.indexOf(lineBreak, at + 2)) {
        m_rowCount += rowsOf(written.mid(m_lineStarts.back(), at - m_lineStarts.back()));
        addLine(at + 2);
    }
    m_rowCount += rowsOf(lineText(lineCount() - 1));
}

void ConsoleText::addLine(qsizetype start) {
    if (m_lineStarts.size() % linesPerStep == 0)
        m_rowsBeforeStep.append(m_rowCount);
    m_lineStarts.append(start);
}

qsizetype ConsoleText::lineLength(qsizetype line) const {
    const qsizetype end = line + 1 < lineCount() ? m_lineStarts[line + 1] - 2 : m_text.size();
    return end - m_lineStarts[line];
}

QStringView ConsoleText::lineText(qsizetype line) const {
    return QStringView(m_text).mid(m_lineStarts[line], lineLength(line));
}

template <class Next> void ConsoleText::walkRows(QStringView line, Next next) const {
    if (line.size() > longestWrappedByWords) {
        for (qsizetype start = m_columns; start < line.size(); start += m_columns)
            next(start);
        return;
    }
    qsizetype start = 0;
    for (;;) {
        // Spaces at the end of a row may stand past the pane's edge; the next row starts after them.
        qsizetype limit = start + m_columns;
        while (limit < line.size() && line[limit] == u' ')
            ++limit;
        if (limit >= line.size())
            return;
        // Only the row's own characters and the one after the limit decide where it may break.
        const QStringView near = line.mid(start, limit + 1 - start);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, near);
        breaks.setPosition(limit - start);
        qsizetype end = breaks.isAtBoundary() ? limit - start : breaks.toPreviousBoundary();
        end = end > 0 ? start + end : start + m_columns;
        next(end);
        start = end;
    }
}

QList<qsizetype> ConsoleText::rowStarts(QStringView line) const {
    QList<qsizetype> starts{0};
    walkRows(line, [&starts](qsizetype start) { starts.append(start); });
    return starts;
}

// Counted as every line arrives: without a list of where the rows start.
qsizetype ConsoleText::rowsOf(QStringView line) const {
    if (line.size() <= m_columns)
        return 1;
    qsizetype rows = 1;
    walkRows(line, [&rows](qsizetype) { ++rows; });
    return rows;
}

qsizetype ConsoleText::lineAt(qsizetype offset) const {
    // The caret mostly stands on the last line: no search through a table that may be far larger
    // than the processor's caches.
    if (offset >= m_lineStarts.back())
        return lineCount() - 1;
    const auto after = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), offset);
    return std::max<qsizetype>(0, after - m_lineStarts.cbegin() - 1);
}

void ConsoleText::setColumns(int columns) {
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    recountRows();
}

void ConsoleText::recountRows() {
    m_rowsBeforeStep.clear();
    m_rowCount = 0;
    for (qsizetype line = 0; line < lineCount(); ++line) {
        if (line % linesPerStep == 0)
            m_rowsBeforeStep.append(m_rowCount);
        m_rowCount += rowsOf(lineText(line));
    }
}

qsizetype ConsoleText::rowsBeforeLine(qsizetype line) const {
    // The last line's rows are the last ones.
    if (line == lineCount() - 1)
        return m_rowCount - rowsOf(lineText(line));
    qsizetype rows = m_rowsBeforeStep[line / linesPerStep];
    for (qsizetype each = line - line % linesPerStep; each < line; ++each)
        rows += rowsOf(lineText(each));
    return rows;
}

ConsoleText::Row ConsoleText::row(qsizetype row) const {
    return rows(row, 1).value(0);
}

QList<ConsoleText::Row> ConsoleText::rows(qsizetype first, qsizetype count) const {
    first = std::clamp<qsizetype>(first, 0, m_rowCount - 1);
    count = std::min(count, m_rowCount - first);
    const auto step = std::upper_bound(m_rowsBeforeStep.cbegin(), m_rowsBeforeStep.cend(), first) - 1;
    qsizetype rows = *step;
    qsizetype line = (step - m_rowsBeforeStep.cbegin()) * linesPerStep;
    for (qsizetype each = rowsOf(lineText(line)); first >= rows + each; each = rowsOf(lineText(++line)))
        rows += each;
    // From the line that holds the first row on, row after row.
    QList<Row> found;
    found.reserve(count);
    for (qsizetype index = first - rows; found.size() < count; ++line, index = 0) {
        const QStringView shown = lineText(line);
        const QList<qsizetype> starts = rowStarts(shown);
        for (; index < starts.size() && found.size() < count; ++index) {
            const qsizetype end = index + 1 < starts.size() ? starts[index + 1] : shown.size();
            found.append({line, m_lineStarts[line] + starts[index], end - starts[index]});
        }
    }
    return found;
}

ConsoleText::Place ConsoleText::placeOf(qsizetype offset) const {
    const qsizetype line = lineAt(offset);
    const QStringView shown = lineText(line);
    const qsizetype within = std::clamp<qsizetype>(offset - m_lineStarts[line], 0, shown.size());
    // A line that fits the pane is one row: every write brings both panes' carets to their end,
    // so this is asked far more often than rows are drawn.
    if (shown.size() <= m_columns)
        return {rowsBeforeLine(line), within};
    const QList<qsizetype> starts = rowStarts(shown);
    // A caret where a row was broken stands at the start of the next row; at the end of the
    // line it stays on the last one.
    const qsizetype index = std::upper_bound(starts.cbegin(), starts.cend(), within) - starts.cbegin() - 1;
    return {rowsBeforeLine(line) + index, within - starts[index]};
}

qsizetype ConsoleText::offsetAt(qsizetype row, qsizetype column) const {
    const Row shown = this->row(row);
    return shown.start + std::clamp<qsizetype>(column, 0, shown.length);
}

qsizetype ConsoleText::fromReadable(qsizetype readable) const {
    readable = std::clamp<qsizetype>(readable, 0, readableSize());
    // Line i starts i characters earlier in the readable text, one for each CR LF before it.
    qsizetype low = 0;
    qsizetype high = lineCount() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (m_lineStarts[middle] - middle <= readable)
            low = middle;
        else
            high = middle - 1;
    }
    return readable + low;
}

QString ConsoleText::readable(qsizetype from, qsizetype to) const {
    const qsizetype start = fromReadable(from);
    const qsizetype end = fromReadable(to);
    if (end <= start)
        return {};
    return m_text.mid(start, end - start).replace(lineBreak, QStringLiteral("\n"));
}
