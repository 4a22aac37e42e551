/*
 * Builds the main window's face once, then changes the few controls that vary. The constructor
 * creates the client area first, because the panes and the disc strip are its children, then the
 * status bar, and fixes the window's size last. Each control belongs to its Qt parent, so the
 * pointers kept here hold only while the window lives. Later calls go straight to those controls:
 * writePane to the panes, setPanelText to the status bar, setVolumeLine and showDiscPicture to the
 * disc strip.
 */
#include "ui/windows/MainWindowLayout.h"

#include "ui/desktop/Fonts.h"
#include "ui/desktop/Twips.h"
#include "ui/pane/ConsolePane.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {
const QColor stripGrey(128, 128, 128);
// What a screen reader says before the text of status-bar panels 1 to 3.
const char* const panelRoles[] = {"Activity", "Disc state", "Version"};

// The label does not scale its picture: a bitmap larger than place is cut off at the right and
// bottom.
QLabel* createPicture(QWidget* parent, const char* name, const QString& resource, const QRect& place) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setPixmap(QPixmap(resource));
    picture->setGeometry(place);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
}

QLabel* createLine(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* line = new QLabel(parent);
    line->setObjectName(QLatin1String(name));
    // What a disc calls itself is shown as it is written, never read as markup.
    line->setTextFormat(Qt::PlainText);
    line->setText(text);
    line->setGeometry(place);
    line->setAttribute(Qt::WA_TranslucentBackground);
    QPalette colours = line->palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ButtonText));
    line->setPalette(colours);
    // The line is a sibling of the grey strip, not its child, so it shows only while it is stacked
    // above the strip.
    line->raise();
    return line;
}
} // namespace

MainWindowLayout::MainWindowLayout(QMainWindow& window) {
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Palvo - Sega Saturn Emulator"));
    window.setWindowIcon(QIcon(QStringLiteral(":/assets/palvo-icon.bmp")));
    // CustomizeWindowHint drops the default title-bar buttons, so only those listed here are asked
    // for; maximise is left out, in keeping with the fixed size.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setFont(Fonts::control());
    QWidget* client = createClient(window);
    createPanes(client);
    createDiscStrip(client);
    // The menu bar stands before the status bar among the window's parts, where a screen reader
    // finds it; its menus come from the window's menu table.
    window.menuBar();
    createStatusBar(window);
    // Holds the window at its layout's size hint, so the user cannot resize it.
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* MainWindowLayout::createClient(QMainWindow& window) {
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    // Without this a plain child widget paints no background of its own, and the white set below
    // would not show.
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    client->setFixedSize(twipsSize(6375, 3285));
    window.setCentralWidget(client);
    return client;
}

// In twips, the left pane ends at 45 + 3135 = 3180, 15 before the right one, which ends at 6330
// and leaves a margin of 45 in the client's 6375.
void MainWindowLayout::createPanes(QWidget* client) {
    Text1 = new ConsolePane(client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(45, 45, 3135, 2280));
    Text1->setAccessibleName(QStringLiteral("Activity pane"));
    Text2 = new ConsolePane(client);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(3195, 45, 3135, 2280));
    Text2->setAccessibleName(QStringLiteral("Status pane"));
    QWidget::setTabOrder(Text1, Text2);
    // A click in a pane puts the caret back at the end, where the next write goes.
    QObject::connect(Text1, &ConsolePane::clicked, Text1, &ConsolePane::moveCaretToEnd);
    QObject::connect(Text2, &ConsolePane::clicked, Text2, &ConsolePane::moveCaretToEnd);
}

void MainWindowLayout::createDiscStrip(QWidget* client) {
    auto* Shape1 = new QWidget(client);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twipsRect(915, 2370, 5430, 870));
    Shape1->setAutoFillBackground(true);
    QPalette grey = Shape1->palette();
    grey.setColor(QPalette::Window, stripGrey);
    Shape1->setPalette(grey);

    // The holders lie below the client area and are never seen; Image1 shows one of them.
    Image2 = createPicture(client, "Image2", QStringLiteral(":/assets/disc-in.bmp"),
                           twipsRect(930, 3945, 870, 870));
    Image3 = createPicture(client, "Image3", QStringLiteral(":/assets/no-disc.bmp"),
                           twipsRect(1830, 3945, 870, 870));
    Image2->hide();
    Image3->hide();
    Image1 = createPicture(client, "Image1", QStringLiteral(":/assets/no-disc.bmp"),
                           twipsRect(45, 2370, 870, 870));
    // Needs all three pictures to exist; it also gives Image1 its accessible name, which
    // createPicture does not set.
    showDiscPicture(false);

    Label1 =
        createLine(client, "Label1", QStringLiteral("CD Volume:  N/A"), twipsRect(1050, 2460, 4335, 210));
    createLine(client, "Label2",
               QStringLiteral("CD Type:  ONLY Saturn DATA CDs Supported (ie. no CD+G, etc.)"),
               twipsRect(1050, 2715, 5175, 210));
    createLine(client, "Label3", QStringLiteral("CD Track:  N/A"), twipsRect(1050, 2970, 4335, 210));
}

void MainWindowLayout::createStatusBar(QMainWindow& window) {
    QStatusBar* SBar = window.statusBar();
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(false);
    SBar->setFixedSize(twipsSize(6375, 300));
    SBar->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* name;
        const char* text;
        int width;
    } panels[] = {
        {"SBarPanel1", "Idle...", 1600}, {"SBarPanel2", "No CD Loaded", 3200}, {"SBarPanel3", "", 1440}};
    for (const auto& panel : panels) {
        auto* label = new QLabel(SBar);
        label->setObjectName(QLatin1String(panel.name));
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(twips(panel.width));
        label->setIndent(2);
        SBar->addWidget(label);
        // The label must be in the list before its text is set, since setPanelText finds it by
        // number: the first panel gives size 1 and so index 0.
        m_panels.append(label);
        setPanelText(int(m_panels.size()), QString::fromLatin1(panel.text));
    }
}

void MainWindowLayout::writePane(const QString& text, ConsoleMode mode) {
    switch (mode) {
    case ActivityNewLine:
        Text1->appendLine(text);
        break;
    case ActivityAppend:
        Text1->appendText(text);
        break;
    case StatusNewLine:
        Text2->appendLine(text);
        break;
    case StatusAppend:
        Text2->appendText(text);
        break;
    }
    Text1->moveCaretToEnd();
    Text2->moveCaretToEnd();
}

void MainWindowLayout::setPanelText(int panel, const QString& text) {
    // A number with no panel, such as 0 or 4, gives null here, which also keeps panelRoles from
    // being read out of range.
    QLabel* label = m_panels.value(panel - 1);
    if (!label)
        return;
    label->setText(text);
    const QString role = QLatin1String(panelRoles[panel - 1]);
    // Panel 2 starts as "Disc state: No CD Loaded", while panel 3, still empty, is "Version"
    // alone.
    label->setAccessibleName(text.isEmpty() ? role : role + QStringLiteral(": ") + text);
}

void MainWindowLayout::setVolumeLine(const QString& text) {
    // The text replaces the whole line, so the caller supplies the "CD Volume:" lead as well.
    Label1->setText(text);
}

void MainWindowLayout::showDiscPicture(bool discIn) {
    // The hidden holders keep both pictures loaded, so a change of disc reads no resource again.
    Image1->setPixmap((discIn ? Image2 : Image3)->pixmap());
    Image1->setAccessibleName(discIn ? QStringLiteral("Disc picture: disc loaded")
                                     : QStringLiteral("Disc picture: no disc"));
}
