/*
 * Gives the tests their shared helpers: answering modal boxes, laying out files, listing threads,
 * reading panes and finding the build's folders. A box is answered from a timer, because the code
 * that opens it is blocked in the box's own event loop; the timer writes into the caller's
 * SeenBox, whose `waiting` ties the two lifetimes together. The folders are worked out from the
 * running executable.
 */
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace TestSupport {

namespace {
void answer(SeenBox* seen, const QString& button, bool escapeFirst) {
    // One box at a time: a helper armed before on the same SeenBox waits no more.
    delete seen->waiting;
    auto* poll = new QTimer(qApp);
    seen->waiting = poll;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [seen, button, poll, escapeFirst] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped first, so that the key press, close and click below cannot bring another tick to
        // the same box. The poll is deleted later because this code runs from its own signal.
        poll->stop();
        poll->deleteLater();
        seen->seen = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* each : box->buttons())
            seen->buttons.append(each->text().remove(QLatin1Char('&')));
        if (escapeFirst) {
            QTest::keyClick(box, Qt::Key_Escape);
            const bool closed = box->close();
            seen->outlastedEscapeAndClose = !closed && box->isVisible();
            if (!box->isVisible())
                return;
        }
        // The default button stands unless a button's text matches; a name that matches none
        // therefore still presses the default, or the first button when there is no default. Texts
        // are compared without their mnemonic mark, so "&Yes" matches "Yes".
        QAbstractButton* press = box->defaultButton();
        for (QAbstractButton* each : box->buttons()) {
            if (!button.isEmpty() && each->text().remove(QLatin1Char('&')) == button)
                press = each;
        }
        if (!press && !box->buttons().isEmpty())
            press = box->buttons().first();
        press->click();
    });
    poll->start();
}
} // namespace

SeenBox::~SeenBox() {
    // Deleting the poll also ends its connection, whose lambda holds a plain pointer to this
    // SeenBox. Once the poll is gone, `waiting` is null and this does nothing.
    delete waiting;
}

void answerNextBox(SeenBox* seen, const QString& button) {
    answer(seen, button, false);
}

void answerNextBoxAfterEscape(SeenBox* seen, const QString& button) {
    answer(seen, button, true);
}

void copyShippedSettings(const QString& folder) {
    const QString target = QDir(folder).filePath(QStringLiteral("Palvo.ini"));
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    QFile::copy(sourceDir() + QStringLiteral("/program/Palvo.ini"), target);
    // The copy takes over the source's permissions; this keeps it writable when the source tree is
    // read-only.
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

SheetLeadingOut sheetLeadingOut(const QString& root) {
    const QDir dir(root);
    SheetLeadingOut out{dir.filePath(QStringLiteral("cd/")), dir.filePath(QStringLiteral("cd/GAME.cue")),
                        dir.filePath(QStringLiteral("private.txt"))};
    QFile secret(out.secret);
    // The steps stop at the first failure. The link's target is relative to cd/, so it leads to
    // private.txt in root.
    out.made = secret.open(QIODevice::WriteOnly) && secret.write("SECRET-TOKEN-7F3A9C\n") > 0 &&
               secret.flush() && dir.mkpath(QStringLiteral("cd")) &&
               QFile::link(QStringLiteral("../private.txt"), out.sheet);
    return out;
}

namespace {
QStringList namesOfThreads() {
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread that ends between the listing and this read adds an empty name, so it still
        // counts.
        names << (name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll().trimmed()) : QString());
    }
    return names;
}
} // namespace

int threads() {
    // Qt's own thread pool, which Qt uses for large image conversions while painting, starts a
    // second thread when the first is busy and lets it go 30 s after its last task.
    const QStringList names = namesOfThreads();
    return int(names.size() - names.count(QStringLiteral("Thread (pooled)")));
}

QString threadNames() {
    return namesOfThreads().join(QStringLiteral(", "));
}

QString readPane(QObject* pane) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(pane)->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text interface)");
}

namespace {
QString fromTests(const char* relative) {
    // Dropping the last part of /b/tests/tst_x leaves /b/tests. Starting from the executable keeps
    // the result right after startedForm() has changed the current folder.
    const QDir tests =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    return QDir::cleanPath(tests.absoluteFilePath(QString::fromUtf8(relative)));
}
} // namespace

QString programDir() {
    return fromTests(PALVO_PROGRAM_DIR_FROM_TESTS);
}

QString sourceDir() {
    return fromTests(PALVO_SOURCE_DIR_FROM_TESTS);
}

QString mirrorFsProgram() {
    // An empty relative path would otherwise resolve to the tests' own folder.
    return *PALVO_MIRROR_FS_FROM_TESTS ? fromTests(PALVO_MIRROR_FS_FROM_TESTS) : QString();
}

bool toolsRequired() {
    // CI has to be exactly "true", while the other variable counts when it is a number other than
    // 0.
    return qEnvironmentVariable("CI") == QLatin1String("true") ||
           qEnvironmentVariableIntValue("PALVO_REQUIRE_TOOLS") != 0;
}

} // namespace TestSupport
