#include "ui/windows/Form1.h"

#include "core/StartupScript.h"
#include "core/Version.h"
#include "disc/ImageHeader.h"
#include "disc/MMControl.h"
#include "ui/desktop/Centring.h"
#include "ui/desktop/Fonts.h"
#include "ui/desktop/WindowSystem.h"
#include "ui/menus/CommandGate.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/About.h"
#include "ui/windows/CDOps.h"
#include "ui/windows/HelpDocuments.h"
#include "ui/windows/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QUrl>

#include <utility>

Form1::Form1(std::unique_ptr<CdAudioDevice> device, QWidget* parent)
    : QMainWindow(parent), m_layout(*this), m_menus(*this),
      MMControl1(new MMControl(std::move(device), this)),
      m_gate(new CommandGate(
          this, [this] { return isHeld(); }, [this] { return m_disc.isRunning(); })),
      m_disc(static_cast<DiscView&>(*this), *MMControl1) {
    connectCommands();
}

Form1::~Form1() {
    // Unloading the window releases the device the same way a close request does.
    if (m_loaded && !m_ending)
        stopAndCloseDevice();
}

void Form1::prepare() {
    Fonts::prepare();
    // A picture loaded by its name is kept in the pixmap cache, where the window finds it.
    for (const char* name : {":/assets/palvo-icon.bmp", ":/assets/disc-in.bmp", ":/assets/no-disc.bmp"}) {
        QPixmap picture;
        picture.load(QLatin1String(name));
    }
}

// Every command runs through the gate: a menu item chosen, its shortcut, or a press through the
// accessibility bus (which chooses the item through the gate first).
void Form1::connectCommands() {
    const auto placeholder = [this] { showPlaceholderMessage(); };
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"mnuFileLoad", [this] { m_disc.loadCd(); }},
        {"mnuFileULoad", [this] { m_disc.unload(); }},
        {"mnuFilePlay", [this] { m_disc.play(); }},
        {"mnuFilePause", placeholder},
        {"mnuFileReset", [this] { m_disc.reset(); }},
        {"mnuFileExit", [this] { exitCommand(); }},
        {"mnuOpsGame", placeholder},
        {"mnuOpsCon", [this] { showControlsMessage(); }},
        {"mnuOpsVid", placeholder},
        {"mnuOpsSnd", placeholder},
        {"mnuOpsCD", [this] { openCdOptions(); }},
        {"mnuHelpRM", [this] { openHelpDocument(QStringLiteral("readme.txt")); }},
        {"mnuHelpFAQ", [this] { openHelpDocument(QStringLiteral("faq.txt")); }},
        {"mnuHelpCL", [this] { openHelpDocument(QStringLiteral("compat.txt")); }},
        {"mnuHelpAbout", [this] { openAbout(); }},
    };
    for (const auto& [item, command] : commands)
        m_gate->guard(m_menus.item(QLatin1String(item)), command);
    // The end of the desktop session ends the program's event loop without a close request; it
    // releases the device as a close request would.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_ending)
            stopAndCloseDevice();
    });
}

bool Form1::load(QString* failure) {
    centreOnScreen(this);
    keepCentredOnShow(this);
    m_layout.setPanelText(3, QStringLiteral("v") + QString::fromLatin1(palvoVersion));
    StartupScript script(*this, *MMControl1);
    const auto settings = script.run(failure);
    if (!settings)
        return false;
    m_disc.setCDPath(settings->CDPath);
    m_InitFailures = script.InitFailures();
    m_loaded = true;
    return true;
}

void Form1::ConsoleWrite(const QString& text, ConsoleMode mode) {
    m_layout.writePane(text, mode);
}

void Form1::DumpImageHeader(const QByteArray& header) {
    // The listing is written into an emptied pane, so its first line is empty; the kept text
    // comes back afterwards.
    ConsolePane& pane = m_layout.activityPane();
    pane.holdTextAside();
    // The listing goes in as one write, since every write also brings both carets to the end:
    // two writes a byte did that two hundred times a Load CD, with nothing shown meanwhile.
    QString listing;
    for (const char byte : header)
        listing += QStringLiteral("\r\n") + ImageHeader::line(static_cast<unsigned char>(byte));
    ConsoleWrite(listing, ActivityAppend);
    pane.bringTextBack();
    ConsoleWrite(QString(), ActivityAppend);
}

void Form1::setActivity(const QString& text) {
    m_layout.setPanelText(1, text);
}

void Form1::setVolumeLine(const QString& text) {
    m_layout.setVolumeLine(text);
}

void Form1::showDiscPicture(bool discIn) {
    m_layout.showDiscPicture(discIn);
}

void Form1::showDiscState(DiscState state) {
    m_menus.showDiscState(state);
    m_layout.setPanelText(1, state == DiscState::Playing ? QStringLiteral("Playing...")
                                                         : QStringLiteral("Idle..."));
    m_layout.setPanelText(2, state == DiscState::NoDisc ? QStringLiteral("No CD Loaded")
                                                        : QStringLiteral("CD Loaded"));
}

void Form1::inform(const QString& text) {
    MessageBox::inform(this, text);
}

// Shown over every window of the program while the wait lasts, whatever control the pointer is on.
void Form1::showWaiting(bool waiting) {
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Form1::showPlaceholderMessage() {
    MessageBox::inform(this, QStringLiteral("This function does not yet work."));
}

void Form1::showControlsMessage() {
    MessageBox::inform(this, QStringLiteral("KEYBOARD SUPPORT -->YES\r\nJOYSTICK SUPPORT    -->NO\r\n"
                                            "Default keys will be used."));
}

// The dialog and the About window are shown without waiting for them. While one is open the
// main window takes no input, yet looks as it did: it is locked by the dialog, not greyed.
void Form1::openCdOptions() {
    auto* dialog = new CDOps(this, m_disc.CDPath());
    connect(dialog, &CDOps::chosen, this, [this](const QString& path) {
        m_disc.setCDPath(path);
        // Closed, the dialog gives the main window its input back, and the keyboard with it.
        activateWindow();
    });
    lockWhileOpen(dialog);
}

void Form1::openAbout() {
    lockWhileOpen(new About(this));
}

void Form1::lockWhileOpen(QWidget* dialog) {
    m_lockedBy = dialog;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    // It stays above the main window, which a click would otherwise raise above it.
    WindowSystem::current().setOwner(dialog, this);
    // It takes the keyboard at once: the main window it locks cannot.
    dialog->activateWindow();
}

bool Form1::isLocked() const {
    return m_lockedBy && m_lockedBy->isVisible();
}

// Held by the CD options dialog or the About window, or by a message box, all of which are modal.
bool Form1::isHeld() const {
    return isLocked() || QApplication::activeModalWidget();
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A click on the main window, or on its task bar button, gives it the keyboard, which it
    // cannot use while a dialog holds it: the keyboard goes on to the dialog, above it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isLocked()) {
        m_lockedBy->raise();
        m_lockedBy->activateWindow();
    }
}

void Form1::openHelpDocument(const QString& name) {
    const QString path = helpDocumentPath(QCoreApplication::applicationDirPath(), name);
    // The desktop's viewer for the type opens it, without Palvo waiting. What becomes of the
    // document is the desktop's affair: Palvo says nothing of its own when it fails.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A loaded disc, playing or not, is one the user may not want to leave: panel 2 then reads
// "CD Loaded".
void Form1::exitCommand() {
    if (m_disc.state() != DiscState::NoDisc) {
        if (!MessageBox::confirm(this, QStringLiteral("Exit"),
                                 QStringLiteral("A game is loaded.  Are you sure?")))
            return;
        stopAndCloseDevice();
    }
    endProgram();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (m_ending) {
        event->accept();
        return;
    }
    // While a dialog holds the main window it takes no input, a close request included; while a
    // disc command waits, the request waits for it.
    if (!m_gate->admitsClose()) {
        event->ignore();
        return;
    }
    stopAndCloseDevice();
    endProgram();
    event->accept();
}

// Every way out stops and closes the device, and only the first does it.
void Form1::stopAndCloseDevice() {
    if (m_deviceReleased)
        return;
    m_deviceReleased = true;
    MMControl1->stop();
    MMControl1->close();
}

// The main window is the program's last window, so closing it ends the program.
void Form1::endProgram() {
    m_ending = true;
    close();
}
