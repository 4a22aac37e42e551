#include "disc/DiscController.h"

#include "disc/DiscFiles.h"
#include "disc/DiscQuery.h"
#include "disc/DiscView.h"
#include "disc/ImageHeader.h"
#include "disc/MMControl.h"

namespace {
// Marks a disc command as running for as long as it does.
class Running {
public:
    explicit Running(bool& running) : m_running(running) { m_running = true; }
    ~Running() { m_running = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& m_running;
};
} // namespace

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

// The questions of one command, which the window shows it is waiting for once the wait is one
// the user notices.
DiscQuery::Questions DiscController::questions() {
    return DiscQuery::Questions([this](bool waiting) { m_view.showWaiting(waiting); });
}

void DiscController::setState(DiscState state) {
    m_state = state;
    m_view.showDiscState(state);
}

void DiscController::loadCd() {
    if (m_running)
        return;
    const Running running(m_running);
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

    // A disc that does not answer in time is a drive that is not ready.
    DiscQuery::Questions disc = questions();
    const QString cdPath = m_CDPath;
    const auto volume = disc.ask(QStringLiteral("the volume label of ") + cdPath,
                                 [cdPath] { return DiscFiles::volumeLabelOf(cdPath); });
    if (!volume)
        return false;
    const QString label = volume->isEmpty() ? QStringLiteral("[No Name]") : *volume;
    m_view.setVolumeLine(QStringLiteral("CD Volume:  ") + label);
    activityLine(QStringLiteral("CD Volume:  ") + label);

    const auto image = disc.ask(QStringLiteral("the images in ") + cdPath,
                                [cdPath] { return DiscFiles::firstImageIn(cdPath); });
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
    const auto header = disc.ask(QStringLiteral("the header of ") + m_LoadedImage,
                                 [path = m_LoadedImage] { return ImageHeader::read(path); });
    if (!header)
        return false;
    m_view.DumpImageHeader(*header);
    activityAppend(QStringLiteral("done"));

    m_view.showDiscPicture(true);
    setState(DiscState::DiscLoaded);
    return true;
}

void DiscController::play() {
    if (m_running)
        return;
    const Running running(m_running);
    statusLine(QStringLiteral("SCU -->CDPLAY"));
    const QString cdPath = m_CDPath;
    // A drive that is not ready, or does not answer in time, holds no disc, so it cannot hold
    // the loaded one.
    DiscQuery::Questions disc = questions();
    const auto image = disc.ask(QStringLiteral("the images in ") + cdPath,
                                [cdPath] { return DiscFiles::firstImageIn(cdPath); });
    if (image && cdPath + *image == m_LoadedImage) {
        activityLine(QStringLiteral("Loading music..."));
        m_opened = DiscPlace{cdPath, m_LoadedImage};
        m_MMControl1.open(m_opened);
        activityAppend(QStringLiteral("done"));
        m_MMControl1.play();
        setState(DiscState::Playing);
        return;
    }
    statusLine(QStringLiteral("SCU -->FAIL"));
    activityLine(QStringLiteral("CD does not match loaded info!"));
    activityLine(QStringLiteral("Unloading..."));
    activityAppend(QStringLiteral("done"));
    setState(DiscState::NoDisc);
}

// Restarts what plays: the device opens the place that Play opened, whatever CDPath says now.
void DiscController::reset() {
    if (m_running)
        return;
    statusLine(QStringLiteral("SCU -->RESET"));
    m_view.setActivity(QStringLiteral("Loading..."));
    activityLine(QStringLiteral("SCU reset..."));
    m_MMControl1.stop();
    m_MMControl1.close();
    statusLine(QStringLiteral("SCU -->GO"));
    activityAppend(QStringLiteral("done"));
    statusLine(QStringLiteral("SCU -->CDPLAY"));
    m_MMControl1.open(m_opened);
    m_MMControl1.play();
    m_view.setActivity(QStringLiteral("Playing..."));
}

void DiscController::unload() {
    if (m_running)
        return;
    activityLine(QStringLiteral("Unloading..."));
    m_MMControl1.stop();
    m_MMControl1.close();
    m_view.showDiscPicture(false);
    statusLine(QStringLiteral("System -->GO"));
    activityAppend(QStringLiteral("done"));
    m_view.setVolumeLine(QStringLiteral("CD Volume:  N/A"));
    setState(DiscState::NoDisc);
}
