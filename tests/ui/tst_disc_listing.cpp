// The listing of a disc image's first 100 bytes in the activity pane.

#include "disc/ImageHeader.h"
#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString crlf = QStringLiteral("\r\n");

QString writeImage(const QTemporaryDir& folder, const QByteArray& bytes) {
    const QString path = folder.filePath(QStringLiteral("game.bin"));
    QFile image(path);
    if (!image.open(QIODevice::WriteOnly) || image.write(bytes) != bytes.size())
        return {};
    return path;
}

// Every text the activity pane held during the listing; the listing is the longest of them,
// since the pane is emptied before it and given its old text back after it.
class PaneWatch : public QObject {
public:
    explicit PaneWatch(ConsolePane* pane) {
        connect(pane, &ConsolePane::textChanged, this, [this, pane] { texts.append(pane->text()); });
    }
    QString listing() const {
        QString longest;
        for (const QString& text : texts) {
            if (text.size() > longest.size())
                longest = text;
        }
        return longest;
    }
    QStringList texts;
};

struct Window {
    std::shared_ptr<QStringList> commands = std::make_shared<QStringList>();
    Form1 w{std::make_unique<RecordingDevice>(commands)};
};
} // namespace

class DiscListingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineFormat_data();
    void lineFormat();
    void firstHundredBytesInOrder();
    void paneGivenBack_data();
    void paneGivenBack();
};

void DiscListingTest::lineFormat_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("line");

    QTest::newRow("0") << 0 << "0    0";
    QTest::newRow("7") << 7 << "7    7";
    QTest::newRow("10") << 10 << "10   A";
    QTest::newRow("11") << 11 << "11   B";
    QTest::newRow("12") << 12 << "12   C";
    QTest::newRow("13") << 13 << "13   D";
    QTest::newRow("14") << 14 << "14   E";
    QTest::newRow("15") << 15 << "15   F";
    QTest::newRow("16") << 16 << "16   10";
    QTest::newRow("171") << 171 << "171  AB";
    QTest::newRow("255") << 255 << "255  FF";
}

// An image of one byte value repeated lists that value's line 100 times, after an empty line.
void DiscListingTest::lineFormat() {
    QFETCH(int, value);
    QFETCH(QString, line);

    Window window;
    PaneWatch watch(control<ConsolePane>(&window.w, "Text1"));

    window.w.DumpImageHeader(QByteArray(100, char(value)));

    QCOMPARE(watch.listing(), (crlf + line).repeated(100));
}

void DiscListingTest::firstHundredBytesInOrder() {
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes.append(char(i < 100 ? 255 - i : 7));
    QTemporaryDir folder;
    const QString image = writeImage(folder, bytes);
    QVERIFY(!image.isEmpty());
    Window window;
    PaneWatch watch(control<ConsolePane>(&window.w, "Text1"));

    const auto header = ImageHeader::read(image);
    QVERIFY(header);
    window.w.DumpImageHeader(*header);

    const QStringList lines = watch.listing().split(crlf);
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines.first(), QString());
    for (int position = 1; position <= 100; ++position) {
        const QString& listed = lines[position];
        const int value = 256 - position;
        QCOMPARE(listed.left(3).trimmed().toInt(), value);
        QCOMPARE(listed.mid(3, 2), QStringLiteral("  "));
        QCOMPARE(listed.mid(5), QString::number(value, 16).toUpper());
    }
}

void DiscListingTest::paneGivenBack_data() {
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QByteArray>("image");

    const QByteArray header(100, '\x11');
    const QString loading = QStringLiteral("Init...\r\nSound...done\r\n\r\nSearching CD...\r\nCD Volume:  "
                                           "[No Name]\r\nLoading /media/cd/game.bin...");
    QTest::newRow("empty pane") << QString() << header;
    QTest::newRow("one line") << QStringLiteral("Init...") << header;
    QTest::newRow("ending with the loading line") << loading << header;
    QTest::newRow("ending with an empty line") << QStringLiteral("Init...\r\n") << header;
    QTest::newRow("only empty lines") << QStringLiteral("\r\n\r\n") << header;
}

// Whatever the activity pane held, it holds again afterwards; the status pane is not touched,
// and both carets end at the end with no selection. (An image that cannot be read is never
// listed: Load CD goes to its error step, as the disc commands' tests show.)
void DiscListingTest::paneGivenBack() {
    QFETCH(QString, activity);
    QFETCH(QByteArray, image);

    Window window;
    Form1& w = window.w;
    w.ConsoleWrite(activity, ActivityAppend);
    w.ConsoleWrite(QStringLiteral("Init..."), StatusAppend);
    w.ConsoleWrite(QStringLiteral("SCU -->GO"), StatusNewLine);
    const QString status = control<ConsolePane>(&w, "Text2")->text();
    const QFont font = control<ConsolePane>(&w, "Text1")->font();
    control<ConsolePane>(&w, "Text2")->setSelection(2, 4);

    w.DumpImageHeader(image);

    QCOMPARE(control<ConsolePane>(&w, "Text1")->text(), activity);
    QCOMPARE(control<ConsolePane>(&w, "Text2")->text(), status);
    QCOMPARE(control<ConsolePane>(&w, "Text1")->font(), font);
    for (ConsolePane* pane : {control<ConsolePane>(&w, "Text1"), control<ConsolePane>(&w, "Text2")}) {
        QCOMPARE(pane->caretPosition(), pane->text().size());
        QVERIFY(!pane->hasSelection());
    }
    // Further writes go on from the kept text, as if the listing had never been there.
    w.ConsoleWrite(QStringLiteral("done"), ActivityAppend);
    QCOMPARE(control<ConsolePane>(&w, "Text1")->text(), activity + QStringLiteral("done"));
    QVERIFY(window.commands->isEmpty());
}

QTEST_MAIN(DiscListingTest)
#include "tst_disc_listing.moc"
