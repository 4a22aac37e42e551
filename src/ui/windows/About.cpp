#include "ui/windows/About.h"

#include "core/Version.h"
#include "ui/desktop/Centring.h"
#include "ui/desktop/Fonts.h"
#include "ui/desktop/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// The fixed single-line border, in pixels, that the window draws around its client area.
constexpr int border = 1;
} // namespace

QString About::text() {
    return QStringLiteral("\r\n"
                          "                   Palvo\r\n"
                          "       Sega Saturn Emulator\r\n"
                          "\r\n"
                          "            Version:  ") +
           QLatin1String(palvoVersion) +
           QStringLiteral("\r\n"
                          "\r\n"
                          "\r\n"
                          "Copyright (C) 2026\r\n"
                          "the Palvo developers.\r\n");
}

About::About(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("About"));
    // The window has no caption; a screen reader still needs to say what it is.
    setAccessibleName(QStringLiteral("About Palvo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/assets/palvo-icon.bmp")));
    setFont(Fonts::control());
    createClient();
    createControls();
    load();
}

void About::createClient() {
    const QSize size = twipsSize(2670, 3255);
    setFixedSize(size.grownBy({border, border, border, border}));
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(QRect(QPoint(border, border), size));
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);

    // The logo is the window's background, at its own size from the top-left corner.
    picture = new QLabel(client);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/assets/about-logo.bmp")));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setGeometry(client->rect());
    picture->setAccessibleName(QStringLiteral("Sega Saturn logo"));
}

void About::createControls() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);
    Timer1->setInterval(800);
    connect(Timer1, &QTimer::timeout, this, &About::showText);

    Command1 = new QPushButton(QStringLiteral("OK"), client);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(930, 2835, 840, 300));
    Command1->setAutoDefault(true);

    Text1 = new QPlainTextEdit(client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(90, 1350, 2535, 1395));
    Text1->setAccessibleName(QStringLiteral("Program information"));
    // The box shows the stored lines as its own lines; its last, empty line is the final CR LF.
    Text1->setPlainText(text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setTabChangesFocus(true);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette white = Text1->palette();
    white.setColor(QPalette::Base, Qt::white);
    Text1->setPalette(white);
    Text1->hide();

    setTabOrder(Command1, Text1);
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &About::ok);
}

void About::load() {
    centreOnScreen(this);
    keepCentredOnShow(this);
    Timer1->start();
}

void About::showText() {
    Text1->show();
    Timer1->stop();
}

void About::ok() {
    // The main window takes the keyboard back; closed, this window no longer holds it.
    if (parentWidget())
        parentWidget()->activateWindow();
    closeForGood();
}

void About::closeForGood() {
    m_closing = true;
    Timer1->stop();
    close();
}

void About::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, border));
    painter.drawRect(rect().adjusted(0, 0, -border, -border));
}

void About::closeEvent(QCloseEvent* event) {
    // Only OK closes the window; any other close would leave the main window locked.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}
