#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

class QObject;
class QWidget;

namespace TestSupport {

// Answers the next modal box the way a user would: waits for it to open inside its own event
// loop, remembers its title and text, and presses the button with the given text (or the
// default button when the text is empty).
// The helper waits only as long as its SeenBox lives: a box that comes after it is left alone.
struct SeenBox {
    SeenBox() = default;
    ~SeenBox();
    SeenBox(const SeenBox&) = delete;
    SeenBox& operator=(const SeenBox&) = delete;

    QString title;
    QString text;
    QStringList buttons;
    bool seen = false;
    // Whether the box was still open after Escape and a close request, when tried.
    bool outlastedEscapeAndClose = false;
    // The helper's poll while it waits for the box.
    QPointer<QObject> waiting;
};
void answerNextBox(SeenBox* seen, const QString& button = {});
// The same, but first presses Escape and asks the box to close, as a user trying to get rid of
// it without answering would.
void answerNextBoxAfterEscape(SeenBox* seen, const QString& button);

// Where the build put what the tests use, found from the test program's own folder: the program
// folder, the source tree, and the FUSE helper (empty when it was not built).
QString programDir();
QString sourceDir();
QString mirrorFsProgram();

// Writes the program's shipped Palvo.ini into a folder.
void copyShippedSettings(const QString& folder);

// A disc folder whose cue sheet leads out of it: under root, cd/GAME.cue is a link to
// ../private.txt, a file beside the folder whose one line holds "SECRET", which nothing may
// read or quote. made is false when the files could not be made.
struct SheetLeadingOut {
    QString folder; // root/cd/
    QString sheet;  // root/cd/GAME.cue
    QString secret; // root/private.txt
    bool made = false;
};
SheetLeadingOut sheetLeadingOut(const QString& root);

// The threads this process runs now, Qt's pool threads left out, and the names of all of them, to
// say which one a count has too many of.
int threads();
QString threadNames();
// What a screen reader reads out of a text pane: the whole text through its text interface.
QString readPane(QObject* pane);

// Whether a test whose tool is missing fails rather than skips: in CI (CI=true) and in the test
// command (PALVO_REQUIRE_TOOLS=1), where a skip would pass what never ran.
bool toolsRequired();

} // namespace TestSupport

// Skips the test when a tool it needs is not installed, or fails it where tools are required.
// The message says what to install.
#define PALVO_REQUIRE_TOOL(installed, message)                                                               \
    do {                                                                                                     \
        if (!(installed)) {                                                                                  \
            if (TestSupport::toolsRequired())                                                                \
                QFAIL(message);                                                                              \
            QSKIP(message);                                                                                  \
        }                                                                                                    \
    } while (false)
