#include "support/RecordingDevice.h"
#include "ui/Form1.h"
#include "ui/HelpDocuments.h"

#include <QAction>
#include <QCoreApplication>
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
};

void HelpDocumentsTest::path_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root folder") << "/"
                                 << "readme.txt"
                                 << "/readme.txt";
    QTest::newRow("folder") << "/opt/palvo"
                            << "faq.txt"
                            << "/opt/palvo/faq.txt";
    QTest::newRow("folder with blanks") << "/home/me/my games"
                                        << "compat.txt"
                                        << "/home/me/my games/compat.txt";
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

// A stand-in for the desktop's opener, first on the search path, writes down what it was given.
void HelpDocumentsTest::commandHandsTheDocumentToTheOpener() {
    QFETCH(QString, item);
    QFETCH(QString, document);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("opened"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(record)
                     .toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    Form1 w(std::make_unique<RecordingDevice>(std::make_shared<QStringList>()));
    auto* action = w.findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();
    qputenv("PATH", path);

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile opened(record);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    const QString expected = QCoreApplication::applicationDirPath() + '/' + document;
    QCOMPARE(QString::fromUtf8(opened.readAll()), QStringLiteral("1\n") + expected + '\n');
}

QTEST_MAIN(HelpDocumentsTest)
#include "tst_helpdocuments.moc"
