#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The start-up window: the artwork for 2.2 seconds, after which it closes and says so.
class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);

    // Makes the program's folder the current directory and centres the window; on failure
    // the user is told and the program must end.
    bool load();

Q_SIGNALS:
    // The splash has had its time and has closed: the main window takes over.
    void timeUp();

private:
    void createPicture();
    void handOver();

    QTimer* Timer1 = nullptr;
    QLabel* m_picture = nullptr;
};
