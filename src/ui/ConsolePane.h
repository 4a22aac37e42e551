#pragma once

#include <QPlainTextEdit>

#include <memory>

class QTextDocument;

// One of the main window's two console panes: black, white text, locked against editing.
// Its text is the program's only log. Lines are kept as the document's blocks, and text()
// gives them joined by CR LF, so a write appends at the end instead of setting the whole
// text again and costs the same however much the pane already holds.
class ConsolePane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ConsolePane(QWidget* parent = nullptr);
    ~ConsolePane() override;

    QString text() const;
    void appendText(const QString& text);
    void appendLine(const QString& text);
    void moveCaretToEnd();

    // The header listing writes into an emptied pane and then puts the old text back. The old
    // text stays where it is, shown and laid out, while the pane's text is a listing of its own;
    // nothing is drawn before the old text is back, so the user sees the same, and nothing is
    // copied or laid out again however long the pane has grown.
    void holdTextAside();
    void bringTextBack();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTextDocument* written() const;

    std::unique_ptr<QTextDocument> m_listing;
};
