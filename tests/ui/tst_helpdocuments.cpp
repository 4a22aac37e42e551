// Where the help documents are looked for. The end-to-end run checks that the desktop's opener
// gets them, from a program folder whose name a shell would misread.

#include "ui/windows/HelpDocuments.h"

#include <QTest>

// Qt Test pairs path_data() with path() by name and runs path() once per row, so a new case needs
// only a new row with its three values in column order.
class HelpDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void path_data();
    void path();
};

void HelpDocumentsTest::path_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The root already ends in a slash, so nothing may be put between folder and name here: a
    // separator added regardless would give two slashes.
    QTest::newRow("root folder") << "/"
                                 << "readme.txt"
                                 << "/readme.txt";
    QTest::newRow("folder") << "/opt/palvo"
                            << "faq.txt"
                            << "/opt/palvo/faq.txt";
    QTest::newRow("folder with blanks") << "/home/me/my games"
                                        << "compat.txt"
                                        << "/home/me/my games/compat.txt";
    // The slash after the drive is already there too, while the row below has none at its end and
    // needs one put in.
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

QTEST_GUILESS_MAIN(HelpDocumentsTest)
#include "tst_helpdocuments.moc"
