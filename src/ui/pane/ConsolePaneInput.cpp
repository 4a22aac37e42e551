// What the user does to a console pane: keys that move the caret and select, the mouse, the
// context menu, and the caret's blinking while the pane has the keyboard.

#include "ui/pane/ConsolePane.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace {
enum class Move {
    NextCharacter,
    PreviousCharacter,
    NextRow,
    PreviousRow,
    StartOfRow,
    EndOfRow,
    NextPage,
    PreviousPage,
    Start,
    End
};

struct MoveKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Move where;
};

const MoveKey moveKeys[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::NextCharacter},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::PreviousCharacter},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::NextRow},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::PreviousRow},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::StartOfRow},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::EndOfRow},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PreviousPage},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::Start},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::End},
};
} // namespace

// A key counts as the user's work in the pane even when it is a shortcut of the window, which
// the pane sees only as the question whether it wants the key itself.
bool ConsolePane::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        wakeCaret();
    return QAbstractScrollArea::event(event);
}

void ConsolePane::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (!moveCaretByKey(event))
        // Typing and deleting reach no text: the pane is locked.
        event->ignore();
}

bool ConsolePane::moveCaretByKey(QKeyEvent* event) {
    const MoveKey* key = std::find_if(std::begin(moveKeys), std::end(moveKeys), [event](const MoveKey& each) {
        return event->matches(each.move) || event->matches(each.select);
    });
    if (key == std::end(moveKeys))
        return false;
    const QString& text = m_shown.text();
    const ConsoleText::Place place = m_shown.placeOf(m_caret);
    QScrollBar* bar = verticalScrollBar();
    qsizetype target = m_caret;
    switch (key->where) {
    case Move::NextCharacter:
        // A line break is one step for the caret, as it is one for the eye.
        target += QStringView(text).mid(m_caret, 2) == ConsoleText::lineBreak ? 2 : 1;
        break;
    case Move::PreviousCharacter:
        target -= m_caret >= 2 && QStringView(text).mid(m_caret - 2, 2) == ConsoleText::lineBreak ? 2 : 1;
        break;
    case Move::NextRow:
        target =
            place.row + 1 < m_shown.rowCount() ? m_shown.offsetAt(place.row + 1, place.column) : text.size();
        break;
    case Move::PreviousRow:
        target = place.row > 0 ? m_shown.offsetAt(place.row - 1, place.column) : 0;
        break;
    case Move::StartOfRow:
        target = m_shown.offsetAt(place.row, 0);
        break;
    case Move::EndOfRow:
        target = m_shown.offsetAt(place.row, m_shown.row(place.row).length);
        break;
    case Move::NextPage:
        target = m_shown.offsetAt(place.row + bar->pageStep(), place.column);
        bar->setValue(bar->value() + bar->pageStep());
        break;
    case Move::PreviousPage:
        target = m_shown.offsetAt(std::max<qsizetype>(0, place.row - bar->pageStep()), place.column);
        bar->setValue(bar->value() - bar->pageStep());
        break;
    case Move::Start:
        target = 0;
        break;
    case Move::End:
        target = text.size();
        break;
    }
    setSelection(event->matches(key->select) ? m_anchor : target, target);
    return true;
}

void ConsolePane::mousePressEvent(QMouseEvent* event) {
    wakeCaret();
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype at = offsetAt(event->position().toPoint());
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : at, at);
    m_selecting = true;
}

void ConsolePane::mouseMoveEvent(QMouseEvent* event) {
    // Dragging past the top or the bottom scrolls, since the caret follows the pointer.
    if (m_selecting && (event->buttons() & Qt::LeftButton))
        setSelection(m_anchor, offsetAt(event->position().toPoint()));
}

void ConsolePane::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    // A selection made with the mouse goes to the desktop's selection, where middle-click
    // pastes it, before the click puts the caret at the end.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_selecting && hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectionForClipboard(), QClipboard::Selection);
    m_selecting = false;
    Q_EMIT clicked();
}

void ConsolePane::mouseDoubleClickEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    Q_EMIT clicked();
}

void ConsolePane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("paneMenu"));
    QAction* copying = menu.addAction(tr("&Copy"), this, &ConsolePane::copy);
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(hasSelection());
    QAction* all = menu.addAction(tr("Select All"), this, &ConsolePane::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(m_shown.size() > 0);
    menu.exec(event->globalPos());
}

void ConsolePane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    wakeCaret();
    viewport()->update();
}

// The keyboard has gone to another pane or another window, or the window is no longer the
// active one: the caret neither shows nor blinks.
void ConsolePane::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_blinkTimeout->stop();
    restartBlink();
    viewport()->update();
}

void ConsolePane::createBlinkTimeout() {
    m_blinkTimeout = new QTimer(this);
    m_blinkTimeout->setObjectName(QStringLiteral("caretBlinkTimeout"));
    m_blinkTimeout->setTimerType(Qt::PreciseTimer);
    m_blinkTimeout->setSingleShot(true);
    m_blinkTimeout->setInterval(caretBlinkTimeout);
    // Left alone, the caret stands shown, where the user last saw it.
    connect(m_blinkTimeout, &QTimer::timeout, this, &ConsolePane::restartBlink);
}

// A key, a click, or the keyboard coming into the pane: the caret shows at once and blinks for
// another while.
void ConsolePane::wakeCaret() {
    if (hasFocus())
        m_blinkTimeout->start();
    restartBlink();
}

// The caret shows at once wherever it now stands; it blinks only while the user is at work.
void ConsolePane::restartBlink() {
    m_caretShown = hasFocus();
    const int flash = QApplication::cursorFlashTime();
    if (m_caretShown && flash > 0 && m_blinkTimeout->isActive())
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    viewport()->update(cursorRect());
}

void ConsolePane::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    viewport()->update(cursorRect());
}
