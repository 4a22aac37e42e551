/*
 * Draws a growing text as a grid of equal cells and keeps the caret, selection and scroll bar in
 * step with it. Writes go to the store that written() picks: the shown text, or a separate listing
 * while the text is held aside, when neither the view nor screen readers are told. ConsoleText
 * turns offsets into rows and columns, and the cell size from updateMetrics turns those into
 * pixels. Painting reads the scroll bar's value afresh, so a change of text, selection or scroll
 * position needs no more than a repaint request.
 */
#include "ui/pane/ConsolePane.h"

#include "ui/desktop/Fonts.h"
#include "ui/pane/ConsolePaneAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {
// The gap between the pane's edges and its text, as a text box leaves it.
constexpr qreal margin = 1;

// What cannot be drawn in a cell of its own is shown as an empty cell, so that every character
// keeps its column.
QString drawable(QStringView cells) {
    // Characters are replaced one for one, so offsets into the result match the row's: "a", a tab
    // and "b" still fill three cells.
    QString shown = cells.toString();
    for (QChar& cell : shown) {
        if (cell.category() == QChar::Other_Control || cell == QChar::ParagraphSeparator ||
            cell == QChar::LineSeparator)
            cell = QLatin1Char(' ');
    }
    return shown;
}
} // namespace

ConsolePane::ConsolePane(QWidget* parent) : QAbstractScrollArea(parent) {
    ConsolePaneAccessible::install();
    setFrameShape(QFrame::NoFrame);
    // A bar that came and went would change the viewport's width, and with it the number of
    // columns, as the text grew.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFont(Fonts::pane());
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    // The viewport fills itself with this colour before each paint, so paintEvent draws only text,
    // selection and caret.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::ArrowCursor);
    createBlinkTimeout();
    updateMetrics();
}

ConsolePane::~ConsolePane() = default;

QString ConsolePane::text() const {
    return written().text();
}

// Leaves the caret and the selection where they are; a caller that wants the end in view calls
// moveCaretToEnd afterwards.
void ConsolePane::appendText(const QString& text) {
    if (text.isEmpty())
        return;
    // Taken before the append, as it marks where the new text begins.
    const qsizetype from = written().size();
    written().append(text);
    if (!m_listing) {
        updateScrollRange();
        viewport()->update();
        announceText(from);
    }
    // Sent for a listing too, because text() then returns the listing.
    Q_EMIT textChanged();
}

// Screen readers hear of new text as a text box tells them: what was added, and where.
void ConsolePane::announceText(qsizetype from) {
    if (!QAccessible::isActive())
        return;
    // The event counts in the readable text, whose offsets can differ from the store's.
    const qsizetype start = m_shown.toReadable(from);
    QAccessibleTextInsertEvent event(this, int(start), m_shown.readable(start, m_shown.readableSize()));
    QAccessible::updateAccessibility(&event);
}

void ConsolePane::appendLine(const QString& text) {
    appendText(ConsoleText::lineBreak + text);
}

void ConsolePane::clear() {
    if (m_listing) {
        m_listing->clear();
        Q_EMIT textChanged();
        return;
    }
    // Read before the store is emptied, since the event below must carry the removed text. Without
    // a screen reader the copy is spared.
    const QString removed = QAccessible::isActive() ? m_shown.readable(0, m_shown.readableSize()) : QString();
    m_shown.clear();
    m_anchor = m_caret = 0;
    updateScrollRange();
    viewport()->update();
    QAccessibleTextRemoveEvent event(this, 0, removed);
    QAccessible::updateAccessibility(&event);
    Q_EMIT textChanged();
}

void ConsolePane::moveCaretToEnd() {
    // While the text is aside the shown text does not change; it is brought into view when it
    // comes back.
    if (m_listing)
        return;
    setSelection(m_shown.size(), m_shown.size());
}

// From here text() and the write methods work on the new listing. A second call before
// bringTextBack would discard the first listing.
void ConsolePane::holdTextAside() {
    m_listing = std::make_unique<ConsoleText>();
    Q_EMIT textChanged();
}

// The listing is lost here, so its text must be read before. The reset comes first because
// moveCaretToEnd does nothing while a listing exists.
void ConsolePane::bringTextBack() {
    m_listing.reset();
    Q_EMIT textChanged();
    moveCaretToEnd();
}

QString ConsolePane::selectedText() const {
    return m_shown.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

// Offsets beyond the text are clamped. The anchor is the end that stays put and the caret the end
// that moves; the caret may stand before the anchor.
void ConsolePane::setSelection(qsizetype anchor, qsizetype caret) {
    anchor = std::clamp<qsizetype>(anchor, 0, m_shown.size());
    caret = std::clamp<qsizetype>(caret, 0, m_shown.size());
    const bool moved = caret != m_caret;
    // hasSelection() still answers for the old pair here, so this must run before the members
    // change. With the anchor at 2, moving the caret from 2 to 5 makes a selection and moving it
    // back drops one; both count as reselected.
    const bool reselected = anchor != m_anchor || (moved && hasSelection()) || (moved && anchor != caret);
    m_anchor = anchor;
    m_caret = caret;
    ensureVisible(m_caret);
    restartBlink();
    viewport()->update();
    // Events go out last, so that a screen reader that asks back finds the new caret and
    // selection.
    if (!QAccessible::isActive())
        return;
    if (reselected) {
        QAccessibleTextSelectionEvent event(this, int(m_shown.toReadable(selectionStart())),
                                            int(m_shown.toReadable(selectionEnd())));
        QAccessible::updateAccessibility(&event);
    }
    if (moved) {
        QAccessibleTextCursorEvent event(this, int(m_shown.toReadable(m_caret)));
        QAccessible::updateAccessibility(&event);
    }
}

void ConsolePane::selectAll() {
    // The caret lands at the end, so this also scrolls there.
    setSelection(0, m_shown.size());
}

void ConsolePane::copy() const {
    // Without a selection the clipboard keeps what it has.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectionForClipboard());
}

// Other programs take lines ended by line feeds, as a text box gives them.
QString ConsolePane::selectionForClipboard() const {
    return selectedText().replace(ConsoleText::lineBreak, QStringLiteral("\n"));
}

QRect ConsolePane::cursorRect() const {
    // Narrows the cell to its left edge: for a cell 8 pixels wide the right side moves by -7,
    // which leaves 1.
    return cellRect(m_caret).adjusted(0, 0, 1 - cellRect(m_caret).width(), 0);
}

QRect ConsolePane::cellRect(qsizetype offset) const {
    const ConsoleText::Place place = m_shown.placeOf(offset);
    const qreal x = margin + place.column * m_cellWidth;
    // Rows count from the top row in view: with the bar at 10 and rows 16 high, row 12 starts at 1
    // + 2 * 16 = 33. A row scrolled out gets a place outside the viewport.
    const qreal y = margin + (place.row - verticalScrollBar()->value()) * m_rowHeight;
    return QRectF(x, y, m_cellWidth, m_rowHeight).toAlignedRect();
}

qsizetype ConsolePane::offsetAt(const QPoint& point) const {
    // Rounded down, not towards zero, so that a point just above the text gives row -1 and a drag
    // upwards reaches the row before the first one shown.
    const qreal row = std::floor((point.y() - margin) / m_rowHeight);
    const qsizetype shownRow = verticalScrollBar()->value() + qsizetype(row);
    if (shownRow < 0)
        return 0;
    if (shownRow >= m_shown.rowCount())
        return m_shown.size();
    // Rounded to the nearest cell edge, so the caret goes to the side that was clicked: with cells
    // 8 wide, x = 4 gives column 0 and x = 6 gives column 1.
    const qsizetype column = qRound((point.x() - margin) / m_cellWidth);
    return m_shown.offsetAt(shownRow, column);
}

// Scrolls no further than needed: with 20 rows in view, row 50 below them sets the bar to 31,
// which shows 31 to 50. The bar limits the value to its range, so updateScrollRange must have run
// for the current text.
void ConsolePane::ensureVisible(qsizetype offset) {
    const qsizetype row = m_shown.placeOf(offset).row;
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(int(row));
    else if (row >= bar->value() + rowsInView())
        bar->setValue(int(row - rowsInView() + 1));
}

int ConsolePane::rowsInView() const {
    // Counts whole rows only, but at least one, so that a very low pane still has a page to scroll
    // by.
    return std::max(1, int((viewport()->height() - margin) / m_rowHeight));
}

void ConsolePane::updateMetrics() {
    const QFontMetricsF metrics(font());
    // At least 1, because sizes and positions are divided by the cell's width and height.
    m_cellWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_rowHeight = std::max<qreal>(1, metrics.height());
    m_ascent = metrics.ascent();
    const int columns = int((viewport()->width() - 2 * margin) / m_cellWidth);
    // Must come before updateScrollRange, as the number of rows depends on the columns.
    m_shown.setColumns(columns);
    if (m_listing)
        m_listing->setColumns(columns);
    updateScrollRange();
    viewport()->update();
}

void ConsolePane::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const int inView = rowsInView();
    // The highest value puts the last row at the bottom: 100 rows with 20 in view give 0 to 80.
    // Text that fits leaves nothing to scroll.
    bar->setRange(0, int(std::max<qsizetype>(0, m_shown.rowCount() - inView)));
    bar->setPageStep(inView);
    bar->setSingleStep(1);
}

void ConsolePane::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const qsizetype first = verticalScrollBar()->value();
    qreal y = margin;
    // One row more than fits whole, for the part of a row at the lower edge.
    for (const ConsoleText::Row& row : m_shown.rows(first, rowsInView() + 1)) {
        drawRow(painter, row, y);
        y += m_rowHeight;
    }
    if (m_caretShown && hasFocus())
        painter.fillRect(cursorRect(), palette().color(QPalette::Text));
}

void ConsolePane::drawRow(QPainter& painter, const ConsoleText::Row& row, qreal y) const {
    const QString cells = drawable(QStringView(m_shown.text()).mid(row.start, row.length));
    // Clamping cuts the selection to this row. For a row of 80 cells starting at 80, a selection
    // from 100 to 200 gives 20 to 80; a row outside the selection gets from equal to to, and no
    // highlight.
    const qsizetype from = std::clamp<qsizetype>(selectionStart() - row.start, 0, row.length);
    const qsizetype to = std::clamp<qsizetype>(selectionEnd() - row.start, 0, row.length);
    const qreal baseline = y + m_ascent;
    auto draw = [&](qsizetype start, qsizetype end, QPalette::ColorRole colour) {
        if (end <= start)
            return;
        painter.setPen(palette().color(colour));
        // Each piece starts at the place of its own cell, so splitting a row at the selection does
        // not shift its characters.
        painter.drawText(QPointF(margin + start * m_cellWidth, baseline), cells.mid(start, end - start));
    };
    if (to > from) {
        painter.fillRect(QRectF(margin + from * m_cellWidth, y, (to - from) * m_cellWidth, m_rowHeight),
                         palette().color(QPalette::Highlight));
    }
    draw(0, from, QPalette::Text);
    draw(from, to, QPalette::HighlightedText);
    draw(to, row.length, QPalette::Text);
}

void ConsolePane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateMetrics();
}

void ConsolePane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

void ConsolePane::scrollContentsBy(int, int) {
    // Nothing has to be moved, since paintEvent works out the rows from the bar.
    viewport()->update();
}
