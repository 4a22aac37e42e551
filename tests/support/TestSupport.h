#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace TestSupport {

// Answers the next modal box the way a user would: waits for it to open inside its own event
// loop, remembers its title and text, and presses the button with the given text (or the
// default button when the text is empty).
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    bool seen = false;
    // Whether the box was still open after Escape and a close request, when tried.
    bool outlastedEscapeAndClose = false;
};
void answerNextBox(SeenBox* seen, const QString& button = {});
// The same, but first presses Escape and asks the box to close, as a user trying to get rid of
// it without answering would.
void answerNextBoxAfterEscape(SeenBox* seen, const QString& button);

// Writes the program's shipped Palvo.ini into a folder.
void copyShippedSettings(const QString& folder);

} // namespace TestSupport
