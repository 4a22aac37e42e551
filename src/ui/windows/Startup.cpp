#include "ui/windows/Startup.h"

#include "cdaudio/playback/CdAudioDevice.h"
#include "ui/windows/Form1.h"
#include "ui/windows/MessageBox.h"
#include "ui/windows/Splash.h"

#include <QApplication>

Startup::Startup(std::function<std::unique_ptr<CdAudioDevice>()> makeDevice)
    : m_makeDevice(std::move(makeDevice)) {}

bool Startup::begin() {
    // The splash releases itself once its time is up, and the main window takes over.
    auto* splash = new Splash;
    if (!splash->load()) {
        delete splash;
        return false;
    }
    connect(splash, &Splash::timeUp, this, &Startup::showMainWindow);
    // The splash waits its seconds doing nothing else; meanwhile the main window's fonts and
    // pictures are made ready, so that the window shows sooner once the splash is gone.
    Form1::prepare();
    splash->show();
    return true;
}

void Startup::showMainWindow() {
    // The splash is gone before the main window loads; for that moment no window is open,
    // which must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    auto* form = new Form1(m_makeDevice());
    form->setAttribute(Qt::WA_DeleteOnClose);
    QString failure;
    if (!form->load(&failure)) {
        MessageBox::error(nullptr, QStringLiteral("Palvo cannot start.\n\n") + failure);
        delete form;
        QCoreApplication::exit(1);
        return;
    }
    form->show();
    QApplication::setQuitOnLastWindowClosed(true);
}
