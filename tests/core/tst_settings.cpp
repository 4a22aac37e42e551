/*
 * Feeds settings files as raw bytes to SettingsReader and checks either the values it returns or
 * the missing part its error names. Most rows start from layout(), which builds an ordinary file,
 * and change one part of it; the others write their bytes out. An accepted file is read twice by
 * separate readers, from a QBuffer and then from a Trickle, and both must agree. Qt Test runs each
 * _data function before its test, and the column names there must match the QFETCH names.
 */
#include "core/SettingsReader.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

// The settings reader over in-memory files: the item rules, the section order and the
// ways a file can end too early.
class SettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void shippedFileIsAccepted();
};

namespace {
// A device that hands out its bytes one at a time, as a slow one may: the reader must give the
// same answer as with the whole file at once.
class Trickle : public QIODevice {
public:
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own. The device is open
    // once constructed, so it can go straight to a reader.
    explicit Trickle(const QByteArray& bytes) : m_bytes(bytes) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    // On a sequential device -1 means the end and 0 only that nothing came this time, so the two
    // must stay apart. A file of 2 bytes gives 1, 1, then -1.
    qint64 readData(char* data, qint64 most) override {
        if (m_at >= m_bytes.size())
            return -1;
        if (most <= 0)
            return 0;
        *data = m_bytes[m_at++];
        return 1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// The arguments go in as they are, so one may hold several lines, as the default sound does with
// its value and its line. The result ends in CR LF, which a row can chop off.
QByteArray layout(const QByteArray& cd, const QByteArray& video = "Auto",
                  const QByteArray& sound = "On\r\nstereo") {
    return "[INI]\r\n1\r\n2\r\n[VIDEO]\r\n" + video + "\r\n[SOUND]\r\n" + sound + "\r\n[CD]\r\n" + cd +
           "\r\n";
}
} // namespace

void SettingsTest::accepted_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("cdPath");
    QTest::addColumn<QStringList>("video");
    QTest::addColumn<QStringList>("sound");

    const QStringList autoVideo{"Auto", "", ""};
    const QStringList onStereo{"On", "stereo"};
    QTest::newRow("the worked layout") << layout("D:\\") << "D:\\" << autoVideo << onStereo;
    QTest::newRow("quoted path equals unquoted") << layout("\"D:\\\"") << "D:\\" << autoVideo << onStereo;
    QTest::newRow("quoted item keeps its commas")
        << layout("\"/media/a,b/\"") << "/media/a,b/" << autoVideo << onStereo;
    QTest::newRow("blanks in front of items and markers are skipped")
        << QByteArray("  [INI]\r\n 1, 2\r\n\t[VIDEO]\r\n  Auto\r\n [SOUND]\r\n On\r\nstereo\r\n   [CD]\r\n  "
                      "D:\\\r\n")
        << "D:\\" << autoVideo << onStereo;
    QTest::newRow("blanks inside an item belong to it")
        << layout("/home/me/my games/") << "/home/me/my games/" << autoVideo << onStereo;
    // The lower-case [ini] is not a marker. After [INI] the comma splits "a,b" into the two items
    // to drop, and "skip me" is passed over in the search for [VIDEO].
    QTest::newRow("free text before and between sections is skipped")
        << QByteArray("notes, more notes\r\n[ini]\r\n[INI]\r\na,b\r\nskip me\r\n[VIDEO]\r\nAuto\r\nx\r\n"
                      "[SOUND]\r\nOn\r\nstereo\r\nfiller\r\n[CD]\r\nD:\\")
        << "D:\\" << autoVideo << onStereo;
    QTest::newRow("the INI items may share a line")
        << QByteArray("[INI]\r\n1,2\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\nOn\r\n"
                      "stereo\r\n[CD]\r\nE:\\\r\n")
        << "E:\\" << autoVideo << onStereo;
    // Only the exact spelling "Auto" goes without further values; "auto" is a mode like any other,
    // so 640 and 480 are read after it.
    QTest::newRow("lower-case auto takes two video values")
        << layout("D:\\", "auto\r\n640\r\n480") << "D:\\" << QStringList{"auto", "640", "480"} << onStereo;
    // The comma ends the value "On"; what follows is taken whole, with its leading blank and its
    // second comma.
    QTest::newRow("sound line is the rest of the line after the value")
        << layout("D:\\", "Auto", "On, 44100 Hz, stereo") << "D:\\" << autoVideo
        << QStringList{"On", " 44100 Hz, stereo"};
    QTest::newRow("a marker that occurs twice counts at its first occurrence")
        << QByteArray(
               "[INI]\r\n1\r\n2\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\nOn\r\nstereo\r\n[CD]\r\nfirst/\r\n[CD]\r\n"
               "second/\r\n")
        << "first/" << autoVideo << onStereo;
    QTest::newRow("CD on the line after the sound value is the sound line; a second CD follows")
        << QByteArray("[INI]\r\n1\r\n2\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\nOn\r\n[CD]\r\n[CD]\r\nD:\\\r\n")
        << "D:\\" << autoVideo << QStringList{"On", "[CD]"};
    QTest::newRow("file ends right after the path")
        << layout("D:\\").chopped(2) << "D:\\" << autoVideo << onStereo;
    // Two quotes make an item that is present though empty; a file that ends in its place is
    // refused for want of the CD path.
    QTest::newRow("an empty path is kept") << layout("\"\"") << "" << autoVideo << onStereo;
    QTest::newRow("only LF line ends")
        << layout("/cd/").replace("\r\n", "\n") << "/cd/" << autoVideo << onStereo;
    QTest::newRow("lone CR line ends")
        << layout("/cd/").replace("\r\n", "\r") << "/cd/" << autoVideo << onStereo;
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBF") + layout("/média/") << "/média/" << autoVideo << onStereo;
    QTest::newRow("a marker followed by many blanks is still the marker")
        << layout("/cd/").replace("[CD]", "[CD]" + QByteArray(200, ' ')) << "/cd/" << autoVideo << onStereo;
    QTest::newRow("a note far longer than a marker is passed over")
        << QByteArray(100000, 'n') + "\r\n" +
               layout("/cd/").replace("[INI]\r\n1", "[INI]\r\n" + QByteArray(100000, '1'))
        << "/cd/" << autoVideo << onStereo;
    QTest::newRow("a byte order mark before a blank")
        << QByteArray("\xEF\xBB\xBF ") + layout("/cd/") << "/cd/" << autoVideo << onStereo;
    // The bad byte becomes a replacement character, so the expected path goes through fromUtf8
    // too.
    QTest::newRow("invalid UTF-8 is read, not refused")
        << layout("/cd\xff/") << QString::fromUtf8("/cd\xff/") << autoVideo << onStereo;
}

void SettingsTest::accepted() {
    QFETCH(QByteArray, file);
    QFETCH(QString, cdPath);
    QFETCH(QStringList, video);
    QFETCH(QStringList, sound);

    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SettingsReader reader(buffer);
    const auto values = reader.read();
    QVERIFY2(values, qPrintable(reader.error()));
    QCOMPARE(values->CDPath, cdPath);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE((QStringList{values->VideoMode, values->VideoValue1, values->VideoValue2}), video);
    QCOMPARE((QStringList{values->SoundValue, values->SoundLine}), sound);

    // Trickle has its own position and starts at the first byte, whatever the first reader left in
    // the buffer.
    Trickle trickle(file);
    SettingsReader slowReader(trickle);
    const auto slowValues = slowReader.read();
    QVERIFY2(slowValues, qPrintable(slowReader.error()));
    QCOMPARE(slowValues->CDPath, cdPath);
    QCOMPARE(slowValues->SoundLine, values->SoundLine);
}

void SettingsTest::refused_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("missing");

    QTest::newRow("empty file") << QByteArray() << "[INI]";
    // The length is given because the first byte is NUL, which would otherwise end the string and
    // leave the array empty.
    QTest::newRow("binary without markers") << QByteArray("\x00\x01\x02\xff\r\n\x00", 6) << "[INI]";
    QTest::newRow("lower-case CD marker") << layout("D:\\").replace("[CD]", "[cd]") << "[CD]";
    // The search for [VIDEO] passes over the [SOUND] section, and the reader does not go back, so
    // [SOUND] is what it misses.
    QTest::newRow("sections out of order")
        << QByteArray("[INI]\r\n1\r\n2\r\n[SOUND]\r\nOn\r\nx\r\n[VIDEO]\r\nAuto\r\n[CD]\r\nD:\\\r\n")
        << "[SOUND]";
    // The mode 640x480 takes two values, "640" and then "[SOUND]", so no marker is left for the
    // search that follows.
    QTest::newRow("one video value: the sound marker is taken as the second")
        << QByteArray(
               "[INI]\r\n1\r\n2\r\n[VIDEO]\r\n640x480\r\n640\r\n[SOUND]\r\nOn\r\nx\r\n[CD]\r\nD:\\\r\n")
        << "[SOUND]";
    QTest::newRow("CD marker consumed as the sound line")
        << QByteArray("[INI]\r\n1\r\n2\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\nOn\r\n[CD]\r\nD:\\\r\n") << "[CD]";
    QTest::newRow("VIDEO marker dropped as an INI item")
        << QByteArray("[INI]\r\n1\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\nOn\r\nx\r\n[CD]\r\nD:\\\r\n") << "[VIDEO]";
    QTest::newRow("file ends after the CD marker")
        << QByteArray("[INI]\r\n1\r\n2\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\n"
                      "On\r\nx\r\n[CD]\r\n")
        << "CD path";
    QTest::newRow("file ends after the sound value")
        << QByteArray("[INI]\r\n1\r\n2\r\n[VIDEO]\r\nAuto\r\n[SOUND]\r\n"
                      "On")
        << "sound line";
    QTest::newRow("a marker, many blanks and more text is no marker")
        << layout("D:\\").replace("[CD]", "[CD]" + QByteArray(200, ' ') + "x") << "[CD]";
    // The explicit length of 5 keeps the text after the NUL; the marker must not match by having
    // its NUL dropped.
    QTest::newRow("NUL bytes inside the markers")
        << layout("D:\\").replace("[CD]", QByteArray("[C\0D]", 5)) << "[CD]";
}

void SettingsTest::refused() {
    QFETCH(QByteArray, file);
    QFETCH(QString, missing);

    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SettingsReader reader(buffer);
    QVERIFY(!reader.read());
    // Only the name of the missing part is looked for, so the rest of the message may change.
    QVERIFY2(reader.error().contains(missing), qPrintable(reader.error()));
}

void SettingsTest::shippedFileIsAccepted() {
    QFile shipped(TestSupport::sourceDir() + QStringLiteral("/program/Palvo.ini"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    SettingsReader reader(shipped);
    const auto values = reader.read();
    QVERIFY2(values, qPrintable(reader.error()));
    QCOMPARE(values->CDPath, QStringLiteral("sample-disc/"));
    QCOMPARE(values->VideoMode, QStringLiteral("Auto"));
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
