/*
 * Follows a help document from its path to the program that opens it: helpDocumentPath() joins
 * folder and name, and Form1's menu actions or Shell::execute() hand the result to xdg-open. The
 * tests put a script of that name first on PATH, start the opening, wait for the script's record
 * to appear and compare it with the argument expected. PATH and the current folder belong to the
 * whole process, so the tests save them before the change and set them back after the launch.
 */
#include "support/RecordingDevice.h"
#include "ui/Form1.h"
#include "ui/HelpDocuments.h"
#include "ui/ShellExecute.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class HelpDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void path_data();
    void path();
    void commandHandsTheDocumentToTheOpener_data();
    void commandHandsTheDocumentToTheOpener();
    void pathReachesTheOpenerUntouched_data();
    void pathReachesTheOpenerUntouched();

private:
    QString installRecordingOpener(const QTemporaryDir& bin);
};

void HelpDocumentsTest::path_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The separator is added only where the folder lacks one: "/" gives "/readme.txt", not
    // "//readme.txt", while "/opt/palvo" below gains a slash.
    QTest::newRow("root folder") << "/"
                                 << "readme.txt"
                                 << "/readme.txt";
    QTest::newRow("folder") << "/opt/palvo"
                            << "faq.txt"
                            << "/opt/palvo/faq.txt";
    QTest::newRow("folder with blanks") << "/home/me/my games"
                                        << "compat.txt"
                                        << "/home/me/my games/compat.txt";
    // A drive root ends in a slash as well and must not get a second.
    QTest::newRow("drive root") << "C:/"
                                << "readme.txt"
                                << "C:/readme.txt";
    QTest::newRow("folder on a drive") << "C:/Games/Palvo"
                                       << "faq.txt"
                                       << "C:/Games/Palvo/faq.txt";
}

void HelpDocumentsTest::path() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(helpDocumentPath(folder, name), expected);
}

// item is the object name by which the test finds the menu action in the form.
void HelpDocumentsTest::commandHandsTheDocumentToTheOpener_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("document");
    QTest::newRow("ReadMe") << "mnuHelpRM"
                            << "readme.txt";
    QTest::newRow("FAQ") << "mnuHelpFAQ"
                         << "faq.txt";
    QTest::newRow("Compatibility List") << "mnuHelpCL"
                                        << "compat.txt";
}

// A stand-in for the desktop's opener, first on the search path, writes down what it was given:
// the number of its arguments, then each on a line of its own.
QString HelpDocumentsTest::installRecordingOpener(const QTemporaryDir& bin) {
    // The record lies in the folder of the script, so it lasts only as long as the caller's
    // QTemporaryDir.
    const QString record = bin.filePath(QStringLiteral("opened"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    // An empty path tells the caller that there is no opener; the tests check for it before they
    // touch PATH.
    if (!opener.open(QIODevice::WriteOnly))
        return {};
    // printf repeats its format for each argument, so a single path gives "1", a line break, the
    // path and another line break. The text goes to a .part file and is then renamed, so a test
    // that sees the record exist never reads it half written.
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(record)
                     .toUtf8());
    opener.close();
    // A newly written file is not executable, and the search along PATH would pass it over.
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    return record;
}

void HelpDocumentsTest::commandHandsTheDocumentToTheOpener() {
    QFETCH(QString, item);
    QFETCH(QString, document);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString record = installRecordingOpener(bin);
    QVERIFY(!record.isEmpty());
    const QByteArray path = qgetenv("PATH");
    // The old PATH stays behind the new folder because the script itself still needs mv from it.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    Form1 w(std::make_unique<RecordingDevice>(std::make_shared<QStringList>()));
    auto* action = w.findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();
    // PATH is back as soon as trigger() returns, so the test passes only if the opener was looked
    // up by then.
    qputenv("PATH", path);

    // The opener is a process of its own and may finish well after the launch, so its record is
    // waited for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile opened(record);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    const QString expected = QCoreApplication::applicationDirPath() + '/' + document;
    QCOMPARE(QString::fromUtf8(opened.readAll()), QStringLiteral("1\n") + expected + '\n');
}

// Each name holds something a shell would act on. Names with a command would leave a file called
// pwned if it ran; the others would reach the opener altered.
void HelpDocumentsTest::pathReachesTheOpenerUntouched_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("command substitution") << "$(touch pwned)";
    QTest::newRow("backquotes") << "`touch pwned`";
    QTest::newRow("command separators") << "a; touch pwned & touch pwned | touch pwned";
    QTest::newRow("quotes and blanks") << "it's \"my\" games";
    QTest::newRow("wildcards and a variable") << "* ? [a] $HOME ~";
}

// Whatever the program's folder is called, its name goes to the opener as one argument and is
// never read by a shell on the way.
void HelpDocumentsTest::pathReachesTheOpenerUntouched() {
    QFETCH(QString, folder);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString record = installRecordingOpener(bin);
    QVERIFY(!record.isEmpty());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString program = work.filePath(folder);
    // The folder must exist, as it is also passed as the directory to run in. The document is
    // never created, since the script only writes down its name.
    QVERIFY(QDir().mkpath(program));
    const QString document = helpDocumentPath(program, QStringLiteral("readme.txt"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const QString before = QDir::currentPath();
    // A command run by mistake would create pwned relative to the current folder, so that is moved
    // to where the checks at the end look.
    QDir::setCurrent(work.path());

    // The encoded names are temporaries that live until the call returns, which covers the use of
    // their constData() pointers during it.
    const bool taken = Shell::execute(nullptr, nullptr, QFile::encodeName(document).constData(), nullptr,
                                      QFile::encodeName(program).constData(), Shell::showNormal);
    qputenv("PATH", path);
    QVERIFY(taken);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    // The current folder is kept until the record is there, so that a late command would still
    // leave its file in the work folder.
    QDir::setCurrent(before);

    QFile opened(record);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()), QStringLiteral("1\n") + document + '\n');
    QVERIFY(!QFile::exists(work.filePath(QStringLiteral("pwned"))));
    QVERIFY(!QFile::exists(program + QStringLiteral("/pwned")));
}

QTEST_MAIN(HelpDocumentsTest)
#include "tst_helpdocuments.moc"
