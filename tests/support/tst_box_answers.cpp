// The tests' helper that answers modal boxes as a user would: it answers the box that comes while
// its SeenBox lives, and leaves a box that comes after that alone, its SeenBox untouched.

#include "support/TestSupport.h"

#include <QMessageBox>
#include <QTest>

#include <memory>

class BoxAnswersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aHelperWhoseCallerHasGoneLeavesTheNextBoxAlone();
};

void BoxAnswersTest::aHelperWhoseCallerHasGoneLeavesTheNextBoxAlone() {
    // Armed for a box that never came, then gone with its caller.
    auto gone = std::make_unique<TestSupport::SeenBox>();
    TestSupport::answerNextBox(gone.get(), QStringLiteral("No"));
    gone.reset();

    TestSupport::SeenBox seen;
    TestSupport::answerNextBox(&seen, QStringLiteral("Yes"));
    const QMessageBox::StandardButton pressed =
        QMessageBox::question(nullptr, QStringLiteral("Palvo"), QStringLiteral("Go on?"));
    QCOMPARE(pressed, QMessageBox::Yes);
    QVERIFY(seen.seen);
    QCOMPARE(seen.text, QStringLiteral("Go on?"));
}

QTEST_MAIN(BoxAnswersTest)
#include "tst_box_answers.moc"
