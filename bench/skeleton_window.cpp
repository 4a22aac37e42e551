// Palvo's main window as start-up leaves it, and nothing behind it: the same size, menu bar,
// console panes holding the start-up report, disc strip with its picture and lines, and status
// bar, made of the same pane widget, fonts, twips and compiled-in pictures, but with no
// settings file, no disc commands and no CD audio device. Palvo's start-up time and memory are
// held against it in the same run, so that what the rows show is what Palvo adds to the window
// it draws.
//
// The window is built here step by step as the main window builds itself; the main window
// itself cannot be used, since it brings the disc layer and the audio libraries along.

#include "core/UnitReport.h"
#include "core/Version.h"
#include "ui/Centring.h"
#include "ui/ConsolePane.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {
struct Panes {
    ConsolePane* activity;
    ConsolePane* status;
};

QWidget* createClient(QMainWindow& window) {
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    client->setFixedSize(twipsSize(6375, 3285));
    window.setCentralWidget(client);
    return client;
}

Panes createPanes(QWidget* client) {
    auto* activity = new ConsolePane(client);
    activity->setObjectName(QStringLiteral("Text1"));
    activity->setGeometry(twipsRect(45, 45, 3135, 2280));
    activity->setAccessibleName(QStringLiteral("Activity pane"));
    auto* status = new ConsolePane(client);
    status->setObjectName(QStringLiteral("Text2"));
    status->setGeometry(twipsRect(3195, 45, 3135, 2280));
    status->setAccessibleName(QStringLiteral("Status pane"));
    QWidget::setTabOrder(activity, status);
    QObject::connect(activity, &ConsolePane::clicked, activity, &ConsolePane::moveCaretToEnd);
    QObject::connect(status, &ConsolePane::clicked, status, &ConsolePane::moveCaretToEnd);
    return {activity, status};
}

QLabel* createPicture(QWidget* client, const char* name, const QString& resource, const QRect& place) {
    auto* picture = new QLabel(client);
    picture->setObjectName(QLatin1String(name));
    picture->setPixmap(QPixmap(resource));
    picture->setGeometry(place);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
}

QLabel* createLine(QWidget* client, const char* name, const QString& text, const QRect& place) {
    auto* line = new QLabel(text, client);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(place);
    line->setAttribute(Qt::WA_TranslucentBackground);
    QPalette colours = line->palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ButtonText));
    line->setPalette(colours);
    line->raise();
    return line;
}

void createDiscStrip(QWidget* client) {
    auto* strip = new QWidget(client);
    strip->setObjectName(QStringLiteral("Shape1"));
    strip->setGeometry(twipsRect(915, 2370, 5430, 870));
    strip->setAutoFillBackground(true);
    QPalette grey = strip->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    strip->setPalette(grey);

    // Both pictures are loaded, as the main window keeps them below its client area.
    createPicture(client, "Image2", QStringLiteral(":/assets/disc-in.bmp"), twipsRect(930, 3945, 870, 870))
        ->hide();
    QLabel* noDisc = createPicture(client, "Image3", QStringLiteral(":/assets/no-disc.bmp"),
                                   twipsRect(1830, 3945, 870, 870));
    noDisc->hide();
    QLabel* shown = createPicture(client, "Image1", QStringLiteral(":/assets/no-disc.bmp"),
                                  twipsRect(45, 2370, 870, 870));
    shown->setPixmap(noDisc->pixmap());
    shown->setAccessibleName(QStringLiteral("Disc picture: no disc"));

    createLine(client, "Label1", QStringLiteral("CD Volume:  N/A"), twipsRect(1050, 2460, 4335, 210));
    createLine(client, "Label2",
               QStringLiteral("CD Type:  ONLY Saturn DATA CDs Supported (ie. no CD+G, etc.)"),
               twipsRect(1050, 2715, 5175, 210));
    createLine(client, "Label3", QStringLiteral("CD Track:  N/A"), twipsRect(1050, 2970, 4335, 210));
}

struct Item {
    const char* name;
    const char* caption;
    bool enabled;
    QKeySequence shortcut;
};

// An item without a caption is a separator line.
void createMenu(QMenuBar* bar, const char* name, const char* caption, std::initializer_list<Item> items) {
    QMenu* menu = bar->addMenu(QLatin1String(caption));
    menu->setObjectName(QLatin1String(name));
    for (const Item& item : items) {
        QAction* action = item.caption ? menu->addAction(QLatin1String(item.caption)) : menu->addSeparator();
        action->setObjectName(QLatin1String(item.name));
        if (!item.caption)
            continue;
        action->setEnabled(item.enabled);
        action->setShortcut(item.shortcut);
    }
    menu->setSeparatorsCollapsible(false);
}

void createMenus(QMenuBar* bar) {
    createMenu(bar, "mnuFile", "&File",
               {{"mnuFileLoad", "&Load CD", true, QKeySequence(Qt::CTRL | Qt::Key_L)},
                {"mnuFileULoad", "&Unload", false, {}},
                {"mnuFileSep", nullptr, false, {}},
                {"mnuFileLState", "Loa&d State", false, {}},
                {"mnuFileSState", "S&ave State", false, {}},
                {"mnuFileSep2", nullptr, false, {}},
                {"mnuFilePlay", "&Play", false, {}},
                {"mnuFilePause", "Pau&se", false, {}},
                {"mnuFileReset", "&Reset", false, QKeySequence(Qt::CTRL | Qt::Key_R)},
                {"mnuFileSep3", nullptr, false, {}},
                {"mnuFileExit", "E&xit", true, {}},
                {"mnuFileSep4", nullptr, false, {}}});
    createMenu(bar, "mnuOps", "&Options",
               {{"mnuOpsGame", "&Game", true, {}},
                {"mnuOpsCon", "&Control", true, {}},
                {"mnuOpsVid", "&Video", true, {}},
                {"mnuOpsSnd", "&Sound", true, {}},
                {"mnuOpsCD", "C&D-Rom", true, {}},
                {"mnuOpsSep", nullptr, false, {}}});
    createMenu(bar, "mnuDebug", "&Debug",
               {{"mnuDebugStart", "&Opcode History", false, {}},
                {"mnuDebugBar", nullptr, false, {}},
                {"mnuDebugHalt", "&Halt on unknown opcodes...", true, {}},
                {"mnuDebugSep", nullptr, false, {}}});
    auto* halt = bar->findChild<QAction*>(QStringLiteral("mnuDebugHalt"));
    halt->setCheckable(true);
    halt->setChecked(true);
    createMenu(bar, "mnuHelp", "&Help",
               {{"mnuHelpMe", "&Contents", false, QKeySequence(Qt::Key_F1)},
                {"mnuHelpRM", "&ReadMe", true, {}},
                {"mnuHelpFAQ", "FA&Q", true, {}},
                {"mnuHelpCL", "Compatibility &List", true, {}},
                {"mnuHelpSep", nullptr, false, {}},
                {"mnuHelpAbout", "&About Palvo...", true, {}},
                {"mnuHelpSep2", nullptr, false, {}}});
}

void createStatusBar(QMainWindow& window) {
    QStatusBar* bar = window.statusBar();
    bar->setObjectName(QStringLiteral("SBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedSize(twipsSize(6375, 300));
    bar->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* name;
        const char* role;
        QString text;
        int width;
    } panels[] = {{"SBarPanel1", "Activity", QStringLiteral("Idle..."), 1600},
                  {"SBarPanel2", "Disc state", QStringLiteral("No CD Loaded"), 3200},
                  {"SBarPanel3", "Version", QStringLiteral("v") + QLatin1String(palvoVersion), 1440}};
    for (const auto& panel : panels) {
        auto* label = new QLabel(panel.text, bar);
        label->setObjectName(QLatin1String(panel.name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(twips(panel.width));
        label->setIndent(2);
        label->setAccessibleName(QLatin1String(panel.role) + QStringLiteral(": ") + panel.text);
        bar->addWidget(label);
    }
}

// The report that start-up writes, one write at a time as start-up writes it, each followed
// by the caret going to the end of both panes.
void writeStartupReport(const Panes& panes) {
    auto write = [&panes](ConsolePane* pane, const QString& text, bool newLine) {
        if (newLine)
            pane->appendLine(text);
        else
            pane->appendText(text);
        panes.activity->moveCaretToEnd();
        panes.status->moveCaretToEnd();
    };
    write(panes.activity, QStringLiteral("Init..."), false);
    write(panes.status, QStringLiteral("Init..."), false);
    int failures = 0;
    for (const UnitReportRow& row : unitReport) {
        write(panes.activity, QString::fromLatin1(row.activity), true);
        write(panes.status, QString::fromLatin1(row.status), true);
        if (row.countsAsFailure)
            ++failures;
        write(panes.status, QString::fromLatin1(row.result), false);
        write(panes.activity, QStringLiteral("...done"), false);
    }
    write(panes.status, initSummaryText(failures), true);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.palvo.Palvo"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Palvo - Sega Saturn Emulator"));
    window.setWindowIcon(QIcon(QStringLiteral(":/assets/palvo-icon.bmp")));
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setFont(Fonts::control());
    QWidget* client = createClient(window);
    const Panes panes = createPanes(client);
    createDiscStrip(client);
    createMenus(window.menuBar());
    createStatusBar(window);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    centreOnScreen(&window);
    keepCentredOnShow(&window);
    writeStartupReport(panes);
    window.show();
    return app.exec();
}
