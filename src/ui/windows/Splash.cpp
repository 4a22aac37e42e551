/*
 * Shows the start-up artwork, then closes and signals timeUp. The 2200 ms run from construction,
 * so time spent in load() or by the caller before showing the window counts towards them. The
 * timer needs a running event loop to fire.
 */
#include "ui/windows/Splash.h"

#include "ui/desktop/Centring.h"
#include "ui/desktop/Twips.h"
#include "ui/windows/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>

Splash::Splash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("Palvo is starting"));
    setFixedSize(twipsSize(2550, 1680));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    createPicture();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);
    Timer1->setInterval(2200);
    connect(Timer1, &QTimer::timeout, this, &Splash::handOver);
    Timer1->start();
}

void Splash::createPicture() {
    m_picture = new QLabel(this);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/assets/splash.bmp")));
    m_picture->setGeometry(0, 0, width(), height());
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool Splash::load() {
    // Palvo works from its own folder: the settings file is found there by its bare name.
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!QDir::setCurrent(programFolder)) {
        // The error box runs its own event loop, in which the timer could fire and have the splash
        // delete itself while the caller still holds it.
        Timer1->stop();
        MessageBox::error(nullptr, QStringLiteral("Palvo cannot start: its folder %1 cannot be made the "
                                                  "current directory.")
                                       .arg(QDir::toNativeSeparators(programFolder)));
        return false;
    }
    centreOnScreen(this);
    keepCentredOnShow(this);
    return true;
}

void Splash::handOver() {
    Timer1->stop();
    // With WA_DeleteOnClose, Qt defers the deletion to the event loop, so the object still exists
    // for the signal below.
    close();
    Q_EMIT timeUp();
}
