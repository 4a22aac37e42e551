/*
 * Shows text in a read-only editor whose document can be swapped for an empty one and brought back
 * later. Callers write and read CR LF line ends, while the document keeps each line as a block
 * without them, so appending splits at the breaks and reading joins them again.
 */
#include "core/ConsolePane.h"

#include "ui/Fonts.h"

#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const QString lineBreak = QStringLiteral("\r\n");
}

ConsolePane::ConsolePane(QWidget* parent) : QPlainTextEdit(parent) {
    setDocument(newDocument());
    setReadOnly(true);
    // Set after setReadOnly, which chooses interaction flags of its own.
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

QTextDocument* ConsolePane::newDocument() {
    // Parented to the pane, not to the editor's inner control, so that swapping documents
    // never deletes the one that was handed aside.
    auto* document = new QTextDocument(this);
    // QPlainTextEdit works only with a document that has this layout.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    // Undo belongs to the document, so each new one needs it turned off again.
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(1);
    return document;
}

QString ConsolePane::text() const {
    QString joined;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            joined += lineBreak;
        joined += block.text();
    }
    return joined;
}

void ConsolePane::appendText(const QString& text) {
    if (text.isEmpty())
        return;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    const auto pieces = text.split(lineBreak);
    // Each piece after the first opens a block: a text that starts with a break has an empty first
    // piece, so its words begin on a new line.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            end.insertBlock();
        if (!pieces[i].isEmpty())
            end.insertText(pieces[i]);
    }
}

void ConsolePane::appendLine(const QString& text) {
    // The break goes in front, so the first line written to an empty pane leaves an empty one
    // above it.
    appendText(lineBreak + text);
}

void ConsolePane::moveCaretToEnd() {
    QTextCursor caret = textCursor();
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
}

QTextDocument* ConsolePane::takeText() {
    QTextDocument* kept = document();
    setDocument(newDocument());
    return kept;
}

void ConsolePane::restoreText(QTextDocument* kept) {
    // The listing is deleted only after the editor has let go of it; kept must therefore not be
    // the document on show.
    QTextDocument* listing = document();
    setDocument(kept);
    delete listing;
}

void ConsolePane::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    Q_EMIT clicked();
}

// Qt sends a release before and after this event, so one double click emits clicked three times.
void ConsolePane::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT clicked();
}
