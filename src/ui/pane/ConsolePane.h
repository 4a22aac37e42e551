#pragma once

#include "core/ConsoleText.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <chrono>
#include <memory>

class QTimer;

// One of the main window's two console panes: black, white text, locked against editing. Its
// text is the program's only log and is never trimmed, so the pane keeps it in a text store of
// its own instead of a text document: a write appends to one string, and painting looks only
// at the rows in view, so both cost the same however long the run has been.
class ConsolePane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ConsolePane(QWidget* parent = nullptr);
    ~ConsolePane() override;

    // The caret blinks while the user works in the pane, and stands still once the pane has had
    // no key or click for this long, as the desktop's own text fields do; a program left alone
    // then has no reason to wake.
    static constexpr std::chrono::milliseconds caretBlinkTimeout{10000};

    QString text() const;
    void appendText(const QString& text);
    void appendLine(const QString& text);
    void clear();
    void moveCaretToEnd();

    // The header listing writes into an emptied pane and then puts the old text back. The old
    // text stays where it is, shown, while the pane's text is a listing of its own; nothing is
    // drawn before the old text is back, so the user sees the same, and nothing is copied
    // however long the pane has grown.
    void holdTextAside();
    void bringTextBack();

    // The caret and the selection, as offsets into the text shown.
    qsizetype caretPosition() const { return m_caret; }
    bool hasSelection() const { return m_anchor != m_caret; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_caret); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_caret); }
    QString selectedText() const;
    void setSelection(qsizetype anchor, qsizetype caret);
    void selectAll();
    void copy() const;
    // Where the caret stands, in the coordinates of the viewport.
    QRect cursorRect() const;

    const ConsoleText& shownText() const { return m_shown; }
    QRect cellRect(qsizetype offset) const;
    qsizetype offsetAt(const QPoint& point) const;
    void ensureVisible(qsizetype offset);

Q_SIGNALS:
    void clicked();
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ConsoleText& written() { return m_listing ? *m_listing : m_shown; }
    const ConsoleText& written() const { return m_listing ? *m_listing : m_shown; }
    void updateMetrics();
    void updateScrollRange();
    int rowsInView() const;
    void drawRow(QPainter& painter, const ConsoleText::Row& row, qreal y) const;
    bool moveCaretByKey(QKeyEvent* event);
    void createBlinkTimeout();
    void wakeCaret();
    void restartBlink();
    QString selectionForClipboard() const;
    void announceText(qsizetype from);

    ConsoleText m_shown;
    std::unique_ptr<ConsoleText> m_listing;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    qreal m_cellWidth = 1;
    qreal m_rowHeight = 1;
    qreal m_ascent = 0;
    bool m_selecting = false;
    bool m_caretShown = false;
    QBasicTimer m_blink;
    QTimer* m_blinkTimeout = nullptr;
};
