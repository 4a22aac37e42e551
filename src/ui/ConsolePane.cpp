#include "ui/ConsolePane.h"

#include "ui/Fonts.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const QString lineBreak = QStringLiteral("\r\n");
}

ConsolePane::ConsolePane(QWidget* parent) : QPlainTextEdit(parent) {
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(1);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setFont(Fonts::pane());
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    viewport()->setCursor(Qt::ArrowCursor);
}

ConsolePane::~ConsolePane() = default;

// The document that writes go to: the shown one, or the listing's while the text is aside.
QTextDocument* ConsolePane::written() const {
    return m_listing ? m_listing.get() : document();
}

QString ConsolePane::text() const {
    QString joined;
    const QTextDocument* lines = written();
    for (QTextBlock block = lines->begin(); block.isValid(); block = block.next()) {
        if (block != lines->begin())
            joined += lineBreak;
        joined += block.text();
    }
    return joined;
}

void ConsolePane::appendText(const QString& text) {
    if (text.isEmpty())
        return;
    QTextCursor end(written());
    // One edit for the whole text, so that the layout hears of it once and lays out only the
    // lines that are shown.
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    const auto pieces = text.split(lineBreak);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            end.insertBlock();
        if (!pieces[i].isEmpty())
            end.insertText(pieces[i]);
    }
    end.endEditBlock();
}

void ConsolePane::appendLine(const QString& text) {
    appendText(lineBreak + text);
}

void ConsolePane::moveCaretToEnd() {
    // While the text is aside the shown text does not change; it is brought into view when it
    // comes back.
    if (m_listing)
        return;
    QTextCursor caret = textCursor();
    // Writes at the end carry a caret that stands there along with them; then only the view
    // has to follow.
    if (caret.atEnd() && !caret.hasSelection()) {
        ensureCursorVisible();
        return;
    }
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
}

void ConsolePane::holdTextAside() {
    m_listing = std::make_unique<QTextDocument>();
    m_listing->setUndoRedoEnabled(false);
    connect(m_listing.get(), &QTextDocument::contentsChanged, this, &QPlainTextEdit::textChanged);
    Q_EMIT textChanged();
}

void ConsolePane::bringTextBack() {
    m_listing.reset();
    Q_EMIT textChanged();
    moveCaretToEnd();
}

void ConsolePane::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    Q_EMIT clicked();
}

void ConsolePane::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT clicked();
}
