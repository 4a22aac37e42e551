/*
 * Builds the main window over a recording device and drives it through its menu actions.
 */
#include "support/StartedForm.h"

#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "support/TestSupport.h"
#include "ui/windows/Form1.h"

#include <QAction>
#include <QDir>

namespace TestSupport {

std::unique_ptr<Form1> startedForm(std::shared_ptr<QStringList> commands) {
    if (!QDir::setCurrent(programDir()))
        qFatal("cannot enter the program folder %s", qPrintable(programDir()));
    auto form = std::make_unique<Form1>(std::make_unique<RecordingDevice>(std::move(commands)));
    QString failure;
    if (!form->load(&failure))
        qFatal("the main window did not load: %s", qPrintable(failure));
    return form;
}

bool choose(Form1* form, const char* item) {
    // The item is looked up by its object name, not by the text a user sees.
    auto* action = form->findChild<QAction*>(QLatin1String(item));
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool loadAndPlay(Form1* form) {
    // choose() tells only that an item was triggered, so the panel's text decides whether the disc
    // plays; when Load cannot be chosen, Play is not tried.
    return choose(form, "mnuFileLoad") && choose(form, "mnuFilePlay") &&
           panelText(form, 1) == QLatin1String("Playing...");
}

} // namespace TestSupport
