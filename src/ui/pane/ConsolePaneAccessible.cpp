/*
 * Presents a ConsolePane to screen readers as a read-only text of many lines with a caret and at
 * most one selection. Callers count in the readable text while the pane counts in its store, so
 * offsets pass through fromReadable on the way in and toReadable on the way out. No text or
 * position is kept here; each answer is taken from the pane when asked. The queries at, before and
 * after an offset share pieceAt, which finds the range of a character, word, sentence, row or
 * line, and piece, which hands it back.
 */
#include "ui/pane/ConsolePaneAccessible.h"

#include "ui/pane/ConsolePane.h"

#include <QTextBoundaryFinder>

namespace {
// Null for another class leaves the object to Qt's other factories. Qt keeps the returned
// interface and deletes it.
QAccessibleInterface* paneInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("ConsolePane")) {
        if (auto* pane = qobject_cast<ConsolePane*>(object))
            return new ConsolePaneAccessible(pane);
    }
    return nullptr;
}

// The word or sentence around a position of one line, as a text box finds it.
std::pair<qsizetype, qsizetype> itemAround(QTextBoundaryFinder::BoundaryType type, QStringView line,
                                           qsizetype position) {
    QTextBoundaryFinder finder(type, line);
    finder.setPosition(position);
    qsizetype start = position;
    // A position on the first character of an item is its own start; stepping back from there
    // would give the item before. In "ab cd", position 4 steps back to 3, while position 3 stays.
    if (!(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        start = std::max<qsizetype>(0, finder.toPreviousBoundary());
    // The search backwards moved the finder, so it is set again before looking ahead.
    finder.setPosition(position);
    const qsizetype end = finder.toNextBoundary();
    // The finder gives -1 when no boundary follows, and the item then ends with the line.
    return {start, end < 0 ? line.size() : end};
}
} // namespace

ConsolePaneAccessible::ConsolePaneAccessible(ConsolePane* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

void ConsolePaneAccessible::install() {
    // The initialiser of a static runs once, however many panes call this.
    static const bool installed = [] {
        QAccessible::installFactory(paneInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

ConsolePane* ConsolePaneAccessible::pane() const {
    // The cast holds because paneInterface makes this interface only for an object it has found to
    // be a ConsolePane.
    return static_cast<ConsolePane*>(widget());
}

const ConsoleText& ConsolePaneAccessible::shown() const {
    return pane()->shownText();
}

QAccessible::State ConsolePaneAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // The role is that of an editable text, so the state has to say that it cannot be edited.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString ConsolePaneAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value)
        return shown().readable(0, shown().readableSize());
    return QAccessibleWidget::text(kind);
}

void* ConsolePaneAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast is needed before the pointer becomes a void*: the text interface is a base class of
    // its own and may lie at another address than this object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void ConsolePaneAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !pane()->hasSelection())
        return;
    *startOffset = int(shown().toReadable(pane()->selectionStart()));
    *endOffset = int(shown().toReadable(pane()->selectionEnd()));
}

int ConsolePaneAccessible::selectionCount() const {
    return pane()->hasSelection() ? 1 : 0;
}

void ConsolePaneAccessible::addSelection(int startOffset, int endOffset) {
    // The pane has a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void ConsolePaneAccessible::removeSelection(int selectionIndex) {
    // Collapses the selection onto the caret, which stays where it is.
    if (selectionIndex == 0)
        pane()->setSelection(pane()->caretPosition(), pane()->caretPosition());
}

void ConsolePaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // The start becomes the anchor and the end the caret, so the pane scrolls to the end of the
    // selection.
    if (selectionIndex == 0)
        pane()->setSelection(shown().fromReadable(startOffset), shown().fromReadable(endOffset));
}

int ConsolePaneAccessible::cursorPosition() const {
    return int(shown().toReadable(pane()->caretPosition()));
}

void ConsolePaneAccessible::setCursorPosition(int position) {
    const qsizetype caret = shown().fromReadable(position);
    // Equal anchor and caret also drop a selection.
    pane()->setSelection(caret, caret);
}

QString ConsolePaneAccessible::text(int startOffset, int endOffset) const {
    return shown().readable(startOffset, endOffset);
}

int ConsolePaneAccessible::characterCount() const {
    return int(shown().readableSize());
}

// The range around an offset, in readable offsets with the end exclusive. Callers keep the offset
// below characterCount().
std::pair<int, int> ConsolePaneAccessible::pieceAt(int offset,
                                                   QAccessible::TextBoundaryType boundaryType) const {
    const ConsoleText& text = shown();
    const qsizetype at = text.fromReadable(offset);
    const qsizetype line = text.lineAt(at);
    const qsizetype lineStart = text.lineStart(line);
    const auto readable = [&text](qsizetype from, qsizetype to) {
        return std::pair<int, int>(int(text.toReadable(from)), int(text.toReadable(to)));
    };
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        // Already in readable offsets, so nothing is converted.
        return {offset, offset + 1};
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const auto type = boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                    : QTextBoundaryFinder::Sentence;
        // Only the line around the offset is searched, so the work does not grow with the whole
        // log, and no word or sentence runs across a line break.
        const QStringView words = QStringView(text.text()).mid(lineStart, text.lineLength(line));
        // An offset on the line break lies past the line's text and is moved back to its end.
        const auto [start, end] = itemAround(type, words, std::min(at - lineStart, words.size()));
        return readable(lineStart + start, lineStart + end);
    }
    case QAccessible::LineBoundary: {
        // A line here is a row as drawn, and a paragraph below is a whole line of the text: 100
        // characters in a pane of 80 columns are two rows but one paragraph.
        const ConsoleText::Row row = text.row(text.placeOf(at).row);
        return readable(row.start, row.start + row.length);
    }
    case QAccessible::ParagraphBoundary:
        return readable(lineStart, lineStart + text.lineLength(line));
    case QAccessible::NoBoundary:
        break;
    }
    return {0, characterCount()};
}

QString ConsolePaneAccessible::piece(std::pair<int, int> range, int* startOffset, int* endOffset) const {
    *startOffset = range.first;
    *endOffset = range.second;
    return text(range.first, range.second);
}

QString ConsolePaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    // In these three queries -2 stands for the caret. An offset out of range gives an empty text
    // and leaves both results at -1.
    if (offset == -2)
        offset = cursorPosition();
    if (offset < 0 || offset >= characterCount())
        return {};
    return piece(pieceAt(offset, boundaryType), startOffset, endOffset);
}

QString ConsolePaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (offset == -2)
        offset = cursorPosition();
    // Unlike the other two queries this one accepts the offset just past the last character, where
    // the caret stands after moveCaretToEnd.
    if (offset <= 0 || offset > characterCount())
        return {};
    // At the very end no piece holds the offset, so the piece before it is the one that holds the
    // last character.
    const int start = offset == characterCount() ? offset : pieceAt(offset, boundaryType).first;
    if (start <= 0)
        return {};
    return piece(pieceAt(start - 1, boundaryType), startOffset, endOffset);
}

QString ConsolePaneAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (offset == -2)
        offset = cursorPosition();
    if (offset < 0 || offset >= characterCount())
        return {};
    const std::pair<int, int> here = pieceAt(offset, boundaryType);
    // The end is exclusive, so it is normally where the next piece starts. For a line "ab" at 0 to
    // 2, offset 2 is its line feed and leads back to the piece that starts at 0, so next becomes
    // 3.
    int next = here.second;
    // A line ends before its line feed; the next line starts after it.
    if (next < characterCount() && pieceAt(next, boundaryType).first == here.first)
        ++next;
    if (next >= characterCount())
        return {};
    return piece(pieceAt(next, boundaryType), startOffset, endOffset);
}

QRect ConsolePaneAccessible::characterRect(int offset) const {
    // The cell is in viewport coordinates and only its corner is mapped to the screen. A character
    // scrolled out of view gets a place outside the pane.
    const QRect cell = pane()->cellRect(shown().fromReadable(offset));
    return QRect(pane()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int ConsolePaneAccessible::offsetAtPoint(const QPoint& point) const {
    // Runs the steps of characterRect backwards. A point above the first row gives the start of
    // the text, one below the last row its end.
    return int(shown().toReadable(pane()->offsetAt(pane()->viewport()->mapFromGlobal(point))));
}

void ConsolePaneAccessible::scrollToSubstring(int startIndex, int) {
    // Only the start is brought into view; the end of the range is not looked at.
    pane()->ensureVisible(shown().fromReadable(startIndex));
}

// The text has no formatting to report, so one run without attributes covers all of it, whatever
// offset is asked for.
QString ConsolePaneAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
