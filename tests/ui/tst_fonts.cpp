// Every text of the four windows fits its box: the labels, the buttons, the combo box's items,
// the status bar's panels, the menu bar and its menus, and the lines of About's text box. Laid
// out in the face that stands in for "MS Sans Serif" on this machine, and once in each other
// face of the stand-in list that is installed, since a user's machine may pick any of them.

#include "support/Controls.h"
#include "support/RecordingDevice.h"
#include "support/StartedForm.h"
#include "ui/desktop/Fonts.h"
#include "ui/windows/About.h"
#include "ui/windows/CDOps.h"
#include "ui/windows/Form1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace {
// A text fits when the ink of its letters, drawn where the control draws it in the room it has,
// stays within that room: a line of the font's height, centred from top to bottom, and placed
// from the left or centred from left to right. Its advance after the last letter may reach beyond.
void checkText(const QWidget* control, const QString& text, const QSizeF& room, Qt::Alignment alignment,
               QStringList* cut) {
    const QFontMetricsF metrics(control->font());
    const QRectF letters = metrics.tightBoundingRect(text);
    const double left =
        alignment & Qt::AlignHCenter ? (room.width() - metrics.horizontalAdvance(text)) / 2 : 0;
    const double baseline = (room.height() - metrics.height()) / 2 + metrics.ascent();
    const QRectF ink = letters.translated(left, baseline);
    if (ink.left() < 0 || ink.right() > room.width() || ink.top() < 0 || ink.bottom() > room.height())
        cut->append(QStringLiteral("%1 \"%2\" is drawn from %3,%4 to %5,%6 in %7x%8")
                        .arg(control->objectName(), text)
                        .arg(ink.left())
                        .arg(ink.top())
                        .arg(ink.right())
                        .arg(ink.bottom())
                        .arg(room.width())
                        .arg(room.height()));
}

// A label draws within its contents less its margin and indent; without an indent of its own,
// a framed label is indented by half an "x".
void checkLabel(QLabel* label, const QStringList& texts, QStringList* cut) {
    QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
    room.setLeft(room.left() + std::max(indent, 0));
    for (const QString& text : texts)
        checkText(label, text, room.size(), label->alignment(), cut);
}

// A button draws its caption inside the part that its bevel leaves.
void checkButton(QPushButton* button, QStringList* cut) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    checkText(button, button->text(),
              button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size(),
              Qt::AlignCenter, cut);
}

// The combo box shows a picked item in its edit field, less the two pixels that a line edit
// keeps on each side of its text.
void checkComboItems(QComboBox* combo, QStringList* cut) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i)
        checkText(combo->lineEdit(), combo->itemText(i), field.size() - QSize(4, 0), Qt::AlignLeft, cut);
}

// Each line of a text box stands on one line of the box: none is wrapped.
void checkLines(QPlainTextEdit* box, QStringList* cut) {
    for (QTextBlock line = box->document()->begin(); line.isValid(); line = line.next()) {
        if (line.layout() && line.layout()->lineCount() > 1)
            cut->append(QStringLiteral("%1 \"%2\" is wrapped").arg(box->objectName(), line.text()));
    }
}

// The menu bar shows its four menus within the window's width, and each menu is wide enough
// for each caption with its shortcut.
void checkMenus(QMenuBar* bar, QStringList* cut) {
    for (QAction* title : bar->actions()) {
        const QRect place = bar->actionGeometry(title);
        if (place.isEmpty() || !bar->rect().contains(place))
            cut->append(QStringLiteral("menu bar \"%1\" at %2,%3 of %4")
                            .arg(title->text())
                            .arg(place.x())
                            .arg(place.width())
                            .arg(bar->width()));
        QMenu* menu = title->menu();
        menu->ensurePolished();
        const QFontMetrics metrics(menu->font());
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const int needed = metrics.horizontalAdvance(QString(item->text()).remove(QLatin1Char('&'))) +
                               metrics.horizontalAdvance(item->shortcut().toString(QKeySequence::NativeText));
            if (menu->actionGeometry(item).width() < needed)
                cut->append(QStringLiteral("menu item \"%1\" needs %2 of %3")
                                .arg(item->text())
                                .arg(needed)
                                .arg(menu->actionGeometry(item).width()));
        }
    }
}
} // namespace

class FontsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textsFit_data();
    void textsFit();

private:
    // The controls' font, in the given face or, when none is given, in the one picked here.
    static QFont controlFont(const QString& face);
};

QFont FontsTest::controlFont(const QString& face) {
    QFont font = Fonts::control();
    if (!face.isEmpty())
        font.setFamilies({face});
    return font;
}

void FontsTest::textsFit_data() {
    QTest::addColumn<QString>("face");
    QTest::newRow(qPrintable(QStringLiteral("picked here: ") + QFontInfo(Fonts::control()).family()))
        << QString();
    for (const QString& face : Fonts::controlStandIns()) {
        if (QFontDatabase::hasFamily(face) && !QFontInfo(Fonts::control()).family().startsWith(face))
            QTest::newRow(qPrintable(face)) << face;
    }
}

void FontsTest::textsFit() {
    QFETCH(QString, face);
    const QFont font = controlFont(face);
    QStringList cut;

    auto form = TestSupport::startedForm(std::make_shared<QStringList>());
    form->setFont(font);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(face.isEmpty() || QFontInfo(control<QLabel>(form, "Label2")->font()).family().startsWith(face));
    checkMenus(form->menuBar(), &cut);
    checkLabel(control<QLabel>(form, "Label1"), {control<QLabel>(form, "Label1")->text()}, &cut);
    checkLabel(control<QLabel>(form, "Label2"), {control<QLabel>(form, "Label2")->text()}, &cut);
    checkLabel(control<QLabel>(form, "Label3"), {control<QLabel>(form, "Label3")->text()}, &cut);
    control<QAction>(form, "mnuFileLoad")->trigger();
    QCOMPARE(panelText(form, 2), QStringLiteral("CD Loaded"));
    checkLabel(control<QLabel>(form, "Label1"), {control<QLabel>(form, "Label1")->text()}, &cut);
    checkLabel(control<QLabel>(form, "SBarPanel1"), {"Idle...", "Loading...", "Playing..."}, &cut);
    checkLabel(control<QLabel>(form, "SBarPanel2"), {"No CD Loaded", "CD Loaded"}, &cut);
    checkLabel(control<QLabel>(form, "SBarPanel3"), {panelText(form, 3)}, &cut);

    control<QAction>(form, "mnuOpsCD")->trigger();
    auto* options = openWindow<CDOps>();
    QVERIFY(options);
    options->setFont(font);
    checkLabel(control<QLabel>(options, "Label1"), {control<QLabel>(options, "Label1")->text()}, &cut);
    checkLabel(control<QLabel>(options, "Label2"), {control<QLabel>(options, "Label2")->text()}, &cut);
    checkComboItems(control<QComboBox>(options, "Combo1"), &cut);
    checkButton(control<QPushButton>(options, "SSCommand1"), &cut);
    control<QPushButton>(options, "SSCommand1")->click();
    QTRY_VERIFY(!openWindow<CDOps>());

    control<QAction>(form, "mnuHelpAbout")->trigger();
    auto* about = openWindow<About>();
    QVERIFY(about);
    about->setFont(font);
    checkButton(control<QPushButton>(about, "Command1"), &cut);
    QTRY_VERIFY(control<QPlainTextEdit>(about, "Text1")->isVisible());
    checkLines(control<QPlainTextEdit>(about, "Text1"), &cut);
    control<QPushButton>(about, "Command1")->click();

    QVERIFY2(cut.isEmpty(),
             qPrintable(
                 QStringLiteral("in %1: %2").arg(QFontInfo(font).family(), cut.join(QStringLiteral("; ")))));
}

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
