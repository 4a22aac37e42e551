#include "ui/Form1.h"

#include "core/StartupScript.h"
#include "core/Version.h"
#include "disc/DiscController.h"
#include "disc/ImageHeader.h"
#include "ui/About.h"
#include "ui/CDOps.h"
#include "ui/Centring.h"
#include "ui/ConsolePane.h"
#include "ui/Fonts.h"
#include "ui/HeldInput.h"
#include "ui/HelpDocuments.h"
#include "ui/MessageBox.h"
#include "ui/WindowSystem.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

#include <utility>

Form1::Form1(std::unique_ptr<CdAudioDevice> device, QWidget* parent)
    : QMainWindow(parent),
      MMControl1(new MMControl(device ? std::move(device) : makeSystemCdAudioDevice(), this)) {
    createFace(*this);
    connectCommands();
    m_disc = std::make_unique<DiscController>(static_cast<DiscView&>(*this), *MMControl1);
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

void Form1::connectCommands() {
    for (QAction* placeholder : {mnuFilePause, mnuOpsGame, mnuOpsVid, mnuOpsSnd})
        connectCommand(placeholder, [this] { showPlaceholderMessage(); });
    connectCommand(mnuOpsCon, [this] { showControlsMessage(); });
    connectCommand(mnuOpsCD, [this] { openCdOptions(); });
    connectCommand(mnuHelpAbout, [this] { openAbout(); });
    connectCommand(mnuHelpRM, [this] { openHelpDocument(QStringLiteral("readme.txt")); });
    connectCommand(mnuHelpFAQ, [this] { openHelpDocument(QStringLiteral("faq.txt")); });
    connectCommand(mnuHelpCL, [this] { openHelpDocument(QStringLiteral("compat.txt")); });
    connectCommand(mnuFileExit, [this] { exitCommand(); });
    connectCommand(mnuFileLoad, [this] { m_disc->loadCd(); });
    connectCommand(mnuFilePlay, [this] { m_disc->play(); });
    connectCommand(mnuFileReset, [this] { m_disc->reset(); });
    connectCommand(mnuFileULoad, [this] { m_disc->unload(); });
    // The end of the desktop session ends the program's event loop without a close request; it
    // releases the device as a close request would.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_ending)
            stopAndCloseDevice();
    });
}

// Every command runs through the gate: a menu item chosen, its shortcut, or a press through the
// accessibility bus (which chooses the item through the gate first).
void Form1::connectCommand(QAction* item, std::function<void()> command) {
    connect(item, &QAction::triggered, this, [this, item, command = std::move(command)] {
        switch (admission()) {
        case Admission::Refused:
            return;
        case Admission::AfterTheCommandUnderWay:
            m_chosenMeanwhile.append(item);
            return;
        case Admission::Now:
            break;
        }
        {
            // What the user does while the command runs is handed on once it has ended.
            const HeldInput meanwhile;
            command();
        }
        chooseAgainWhatCameMeanwhile();
    });
}

// A disc command waits for the disc with the window painting, and its message box waits for
// the user; meanwhile no other command runs. While the CD options dialog, the About window or
// a message box holds the window, no command runs at all.
CommandGate::Admission Form1::admission() const {
    if (m_disc->isRunning())
        return Admission::AfterTheCommandUnderWay;
    if (isHeld())
        return Admission::Refused;
    return Admission::Now;
}

void Form1::choose(QAction* item) {
    switch (admission()) {
    case Admission::Now:
        item->trigger();
        break;
    case Admission::AfterTheCommandUnderWay:
        m_chosenMeanwhile.append(item);
        break;
    case Admission::Refused:
        break;
    }
}

// What was chosen while a disc command was under way (the accessibility bus delivers choices
// while the window waits) is chosen again, in its order, and runs if the window then takes it
// and its item is still enabled; a close request waits the same way.
void Form1::chooseAgainWhatCameMeanwhile() {
    for (const QPointer<QAction>& chosen : std::exchange(m_chosenMeanwhile, {}))
        QMetaObject::invokeMethod(
            this,
            [this, chosen] {
                if (chosen)
                    choose(chosen);
            },
            Qt::QueuedConnection);
    if (std::exchange(m_closeMeanwhile, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool Form1::load(QString* failure) {
    centreOnScreen(this);
    keepCentredOnShow(this);
    setPanelText(3, QStringLiteral("v") + QString::fromLatin1(palvoVersion));
    StartupScript script(*this, *MMControl1);
    const auto settings = script.run(failure);
    if (!settings)
        return false;
    m_VideoMode = settings->VideoMode;
    m_VideoValue1 = settings->VideoValue1;
    m_VideoValue2 = settings->VideoValue2;
    m_SoundValue = settings->SoundValue;
    m_SoundLine = settings->SoundLine;
    m_CDPath = settings->CDPath;
    m_InitFailures = script.InitFailures();
    m_loaded = true;
    return true;
}

void Form1::ConsoleWrite(const QString& text, ConsoleMode mode) {
    writePane(text, mode);
}

void Form1::DumpImageHeader(const QByteArray& header) {
    // The listing is written into an emptied pane, so its first line is empty; the kept text
    // comes back afterwards.
    Text1->holdTextAside();
    for (const char byte : header) {
        const auto value = static_cast<unsigned char>(byte);
        const QString listed = ImageHeader::line(value);
        ConsoleWrite(listed.left(3), ActivityNewLine);
        ConsoleWrite(listed.mid(3), ActivityAppend);
    }
    Text1->bringTextBack();
    ConsoleWrite(QString(), ActivityAppend);
}

void Form1::setActivity(const QString& text) {
    setPanelText(1, text);
}

void Form1::setVolumeLine(const QString& text) {
    Label1->setText(text);
}

void Form1::showDiscPicture(bool discIn) {
    setDiscPicture(discIn);
}

void Form1::showDiscState(DiscState state) {
    const bool noDisc = state == DiscState::NoDisc;
    const bool playing = state == DiscState::Playing;
    mnuFileLoad->setEnabled(noDisc);
    mnuFileULoad->setEnabled(!noDisc);
    mnuFilePlay->setEnabled(state == DiscState::DiscLoaded);
    mnuFilePause->setEnabled(playing);
    mnuFileReset->setEnabled(playing);
    setPanelText(1, playing ? QStringLiteral("Playing...") : QStringLiteral("Idle..."));
    setPanelText(2, noDisc ? QStringLiteral("No CD Loaded") : QStringLiteral("CD Loaded"));
}

QString Form1::LoadedImage() const {
    return m_disc->LoadedImage();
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
    lockWhileOpen(new CDOps(this));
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

void Form1::exitCommand() {
    if (panelText(2) == QLatin1String("CD Loaded")) {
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
    switch (admission()) {
    case Admission::Refused:
        event->ignore();
        return;
    case Admission::AfterTheCommandUnderWay:
        m_closeMeanwhile = true;
        event->ignore();
        return;
    case Admission::Now:
        break;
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
    MMControl1->setCommand(QStringLiteral("Stop"));
    MMControl1->setCommand(QStringLiteral("Close"));
}

// The main window is the program's last window, so closing it ends the program.
void Form1::endProgram() {
    m_ending = true;
    close();
}
