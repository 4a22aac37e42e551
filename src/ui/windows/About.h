#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The About window: the logo, and 800 ms after it opens the program's name, version and
// ownership notice. OK is the only way out, and it enables the main window again.
class About : public QWidget {
    Q_OBJECT
public:
    // The main window is its owner, so the window stays above it and goes with it.
    explicit About(QWidget* owner);

    // The text of Text1 as the window holds it: nine lines, each ended by CR LF.
    static QString text();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createClient();
    void createControls();
    void load();
    void showText();
    void ok();
    void closeForGood();

    QTimer* Timer1 = nullptr;
    // The window has no title bar; it draws its one-line border itself around this area.
    QWidget* client = nullptr;
    QLabel* picture = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    bool m_closing = false;
};
