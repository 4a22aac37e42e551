#include "disc/DiscController.h"

#include "disc/DiscFiles.h"
#include "ui/Form1.h"
#include "ui/MessageBox.h"

DiscController::DiscController(Form1& window) : m_window(window) {}

void DiscController::activityLine(const QString& text) {
    m_window.ConsoleWrite(text, ActivityNewLine);
}

void DiscController::activityAppend(const QString& text) {
    m_window.ConsoleWrite(text, ActivityAppend);
}

void DiscController::statusLine(const QString& text) {
    m_window.ConsoleWrite(text, StatusNewLine);
}

void DiscController::device(const char* command) {
    m_window.MMControl1.setCommand(QLatin1String(command));
}

void DiscController::loadCd() {
    // The load fails until its last step has run; a failure anywhere goes to the error step.
    const bool loadFailed = !loadSteps();
    if (loadFailed) {
        MessageBox::inform(&m_window, QStringLiteral("Please insert the CD and try again."));
        activityLine(QStringLiteral("Error"));
        statusLine(QStringLiteral("SCU -->FAIL"));
        m_window.setPanelText(1, QStringLiteral("Idle..."));
    }
}

// The normal steps of Load CD; false on a failure that the error step must report.
bool DiscController::loadSteps() {
    m_window.setPanelText(1, QStringLiteral("Loading..."));
    statusLine(QString());
    statusLine(QStringLiteral("SCU -->CDLOAD"));
    activityLine(QString());
    activityLine(QStringLiteral("Searching CD..."));

    const QString cdPath = m_window.CDPath();
    const auto volume = DiscFiles::volumeLabelOf(cdPath);
    if (!volume)
        return false;
    const QString label = volume->isEmpty() ? QStringLiteral("[No Name]") : *volume;
    m_window.setVolumeLine(QStringLiteral("CD Volume:  ") + label);
    activityLine(QStringLiteral("CD Volume:  ") + label);

    const auto image = DiscFiles::firstImageIn(cdPath);
    if (!image)
        return false;
    m_LoadedImage = *image;
    if (m_LoadedImage.isEmpty()) {
        statusLine(QStringLiteral("SCU -->FAIL"));
        m_window.setPanelText(1, QStringLiteral("Idle..."));
        activityLine(QStringLiteral("Not a valid CD."));
        return true;
    }

    statusLine(QStringLiteral("SCU -->GO"));
    m_LoadedImage = cdPath + m_LoadedImage;
    activityLine(QStringLiteral("Loading ") + m_LoadedImage + QStringLiteral("..."));
    if (!m_window.DumpImageHeader(m_LoadedImage))
        return false;
    activityAppend(QStringLiteral("done"));

    m_window.showDiscPicture(true);
    m_window.showDiscState(DiscState::DiscLoaded);
    return true;
}

void DiscController::play() {
    statusLine(QStringLiteral("SCU -->CDPLAY"));
    const QString cdPath = m_window.CDPath();
    // A drive that is not ready holds no disc, so it cannot hold the loaded one.
    const auto image = DiscFiles::firstImageIn(cdPath);
    if (image && cdPath + *image == m_LoadedImage) {
        activityLine(QStringLiteral("Loading music..."));
        device("Open");
        activityAppend(QStringLiteral("done"));
        device("Play");
        m_window.showDiscState(DiscState::Playing);
        return;
    }
    statusLine(QStringLiteral("SCU -->FAIL"));
    activityLine(QStringLiteral("CD does not match loaded info!"));
    activityLine(QStringLiteral("Unloading..."));
    activityAppend(QStringLiteral("done"));
    m_window.showDiscState(DiscState::NoDisc);
}

void DiscController::reset() {
    statusLine(QStringLiteral("SCU -->RESET"));
    m_window.setPanelText(1, QStringLiteral("Loading..."));
    activityLine(QStringLiteral("SCU reset..."));
    device("Stop");
    device("Close");
    statusLine(QStringLiteral("SCU -->GO"));
    activityAppend(QStringLiteral("done"));
    statusLine(QStringLiteral("SCU -->CDPLAY"));
    device("Open");
    device("Play");
    m_window.setPanelText(1, QStringLiteral("Playing..."));
}

void DiscController::unload() {
    activityLine(QStringLiteral("Unloading..."));
    device("Stop");
    device("Close");
    m_window.showDiscPicture(false);
    statusLine(QStringLiteral("System -->GO"));
    activityAppend(QStringLiteral("done"));
    m_window.setVolumeLine(QStringLiteral("CD Volume:  N/A"));
    m_window.showDiscState(DiscState::NoDisc);
}
