#pragma once

#include <QAccessibleWidget>

class ConsolePane;
class ConsoleText;

// What a screen reader finds in a console pane: a multi-line, read-only text with a caret and a
// selection. It reads the text shown, each CR LF as one line feed, as it reads a text box.
class ConsolePaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ConsolePaneAccessible(ConsolePane* pane);

    // Makes screen readers find this interface for every console pane.
    static void install();

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ConsolePane* pane() const;
    const ConsoleText& shown() const;
    // The piece of text of the given kind that holds the offset, as readable offsets.
    std::pair<int, int> pieceAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QString piece(std::pair<int, int> range, int* startOffset, int* endOffset) const;
};
