#include "disc/DiscController.h"

#include "disc/DiscFiles.h"
#include "disc/DiscView.h"
#include "disc/MMControl.h"

DiscController::DiscController(DiscView& view, MMControl& MMControl1)
    : m_view(view), m_MMControl1(MMControl1) {}

void DiscController::activityLine(const QString& text) {
    m_view.ConsoleWrite(text, ActivityNewLine);
}

void DiscController::activityAppend(const QString& text) {
    m_view.ConsoleWrite(text, ActivityAppend);
}

void DiscController::statusLine(const QString& text) {
    m_view.ConsoleWrite(text, StatusNewLine);
}

void DiscController::device(const char* command) {
    m_MMControl1.setCommand(QLatin1String(command));
}

void DiscController::loadCd() {
    // The load fails until its last step has run; a failure anywhere goes to the error step.
    const bool loadFailed = !loadSteps();
    if (loadFailed) {
        m_view.inform(QStringLiteral("Please insert the CD and try again."));
        activityLine(QStringLiteral("Error"));
        statusLine(QStringLiteral("SCU -->FAIL"));
        m_view.setActivity(QStringLiteral("Idle..."));
    }
}

// The normal steps of Load CD; false on a failure that the error step must report.
bool DiscController::loadSteps() {
    m_view.setActivity(QStringLiteral("Loading..."));
    statusLine(QString());
    statusLine(QStringLiteral("SCU -->CDLOAD"));
    activityLine(QString());
    activityLine(QStringLiteral("Searching CD..."));

    const QString cdPath = m_view.CDPath();
    const auto volume = DiscFiles::volumeLabelOf(cdPath);
    if (!volume)
        return false;
    const QString label = volume->isEmpty() ? QStringLiteral("[No Name]") : *volume;
    m_view.setVolumeLine(QStringLiteral("CD Volume:  ") + label);
    activityLine(QStringLiteral("CD Volume:  ") + label);

    const auto image = DiscFiles::firstImageIn(cdPath);
    if (!image)
        return false;
    m_LoadedImage = *image;
    if (m_LoadedImage.isEmpty()) {
        statusLine(QStringLiteral("SCU -->FAIL"));
        m_view.setActivity(QStringLiteral("Idle..."));
        activityLine(QStringLiteral("Not a valid CD."));
        return true;
    }

    statusLine(QStringLiteral("SCU -->GO"));
    m_LoadedImage = cdPath + m_LoadedImage;
    activityLine(QStringLiteral("Loading ") + m_LoadedImage + QStringLiteral("..."));
    if (!m_view.DumpImageHeader(m_LoadedImage))
        return false;
    activityAppend(QStringLiteral("done"));

    m_view.showDiscPicture(true);
    m_view.showDiscState(DiscState::DiscLoaded);
    return true;
}

void DiscController::play() {
    statusLine(QStringLiteral("SCU -->CDPLAY"));
    const QString cdPath = m_view.CDPath();
    // A drive that is not ready holds no disc, so it cannot hold the loaded one.
    const auto image = DiscFiles::firstImageIn(cdPath);
    if (image && cdPath + *image == m_LoadedImage) {
        activityLine(QStringLiteral("Loading music..."));
        device("Open");
        activityAppend(QStringLiteral("done"));
        device("Play");
        m_view.showDiscState(DiscState::Playing);
        return;
    }
    statusLine(QStringLiteral("SCU -->FAIL"));
    activityLine(QStringLiteral("CD does not match loaded info!"));
    activityLine(QStringLiteral("Unloading..."));
    activityAppend(QStringLiteral("done"));
    m_view.showDiscState(DiscState::NoDisc);
}

void DiscController::reset() {
    statusLine(QStringLiteral("SCU -->RESET"));
    m_view.setActivity(QStringLiteral("Loading..."));
    activityLine(QStringLiteral("SCU reset..."));
    device("Stop");
    device("Close");
    statusLine(QStringLiteral("SCU -->GO"));
    activityAppend(QStringLiteral("done"));
    statusLine(QStringLiteral("SCU -->CDPLAY"));
    device("Open");
    device("Play");
    m_view.setActivity(QStringLiteral("Playing..."));
}

void DiscController::unload() {
    activityLine(QStringLiteral("Unloading..."));
    device("Stop");
    device("Close");
    m_view.showDiscPicture(false);
    statusLine(QStringLiteral("System -->GO"));
    activityAppend(QStringLiteral("done"));
    m_view.setVolumeLine(QStringLiteral("CD Volume:  N/A"));
    m_view.showDiscState(DiscState::NoDisc);
}
