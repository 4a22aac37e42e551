/*
 * Shows a small dialog that turns a path into a choice between a listed drive, a typed path and a
 * separate custom directory. The constructor builds the controls and then loads the path; from
 * there each change of Combo1's text decides whether Text1 can be used. Done checks the choice,
 * closes the dialog and emits the result, while closeEvent refuses a close that did not come
 * through closeForGood.
 */
#include "ui/windows/CDOps.h"

#include "ui/desktop/Centring.h"
#include "ui/desktop/Fonts.h"
#include "ui/desktop/Twips.h"
#include "ui/windows/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Both the last item of the list and the value the choice is compared with. The comparison is
// case-sensitive, so a typed "custom" counts as a path.
const QString custom = QStringLiteral("CUSTOM");
const QColor customOffGrey(0xC0, 0xC0, 0xC0);

void setBase(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Base, colour);
    widget->setPalette(colours);
}
} // namespace

CDOps::CDOps(QWidget* owner, const QString& cdPath)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("CDOps"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("CD Options"));
    setFixedSize(twipsSize(2055, 1620));
    setFont(Fonts::control());
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    // The controls must exist first: load writes to Combo1 and applies the rule to Text1 and
    // Label2.
    createControls();
    load(cdPath);
}

void CDOps::createControls() {
    Label1 = new QLabel(QStringLiteral("Dir Path:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 195, 690, 225));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(825, 150, 1125, 315));
    Combo1->setAccessibleName(QStringLiteral("Dir Path"));
    Label1->setBuddy(Combo1);
    Combo1->setEditable(true);
    // What is typed stays as typed: no completion, and Return neither adds it to the list
    // nor swaps it for an item that differs only in case.
    Combo1->setCompleter(nullptr);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setDuplicatesEnabled(true);
    Combo1->addItems({QStringLiteral("C:\\"), QStringLiteral("D:\\"), QStringLiteral("E:\\"),
                      QStringLiteral("F:\\"), QStringLiteral("G:\\"), QStringLiteral("H:\\"), custom});

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(135, 540, 1815, 285));
    Text1->setAccessibleName(QStringLiteral("Custom directory"));

    Label2 = new QLabel(QStringLiteral("(Type CUSTOM DIR here)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(90, 855, 1920, 210));
    Label2->setBuddy(Text1);

    SSCommand1 = new QPushButton(QStringLiteral("Done"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setGeometry(twipsRect(615, 1260, 795, 270));
    SSCommand1->setAutoDefault(true);

    setTabOrder(Combo1, SSCommand1);
    setTabOrder(SSCommand1, Text1);
    Combo1->setFocus();

    // One change can raise several of these signals. That does no harm, since the rule works out
    // everything afresh from the current text.
    connect(Combo1, &QComboBox::currentTextChanged, this, &CDOps::applyCustomEntryRule);
    connect(Combo1, &QComboBox::editTextChanged, this, &CDOps::applyCustomEntryRule);
    connect(Combo1, &QComboBox::activated, this, &CDOps::applyCustomEntryRule);
    connect(SSCommand1, &QPushButton::clicked, this, &CDOps::done);
}

void CDOps::load(const QString& path) {
    centreOnScreen(this);
    keepCentredOnShow(this);
    // The path is shown whole, also when it is none of the items; an item it equals is picked.
    Combo1->setCurrentIndex(Combo1->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // With no matching item the index becomes -1, which empties the edit field, so the text has to
    // be set after it.
    Combo1->setEditText(path);
    // The first item is already current before the signals are connected, so a path of "C:\"
    // changes nothing and raises none. Without this call Text1 would then start enabled.
    applyCustomEntryRule();
}

void CDOps::applyCustomEntryRule() {
    // The typed directory is never cleared: while another choice stands it stays, greyed.
    const bool on = Combo1->currentText() == custom;
    Text1->setEnabled(on);
    // The normal colour comes from the application's palette because Text1's own may already hold
    // the grey.
    setBase(Text1, on ? QApplication::palette(Text1).color(QPalette::Active, QPalette::Base) : customOffGrey);
    Label2->setEnabled(on);
}

void CDOps::done() {
    const QString choice = Combo1->currentText();
    const bool isCustom = choice == custom;
    if (isCustom && Text1->text().isEmpty()) {
        MessageBox::inform(this, QStringLiteral("You must enter a directory if CUSTOM is chosen."));
        return;
    }
    // Closing comes first, so the dialog is already hidden when the receiver of chosen activates
    // the main window. WA_DeleteOnClose defers the deletion, so the controls can still be read
    // below.
    closeForGood();
    Q_EMIT chosen(isCustom ? Text1->text() : choice);
}

void CDOps::closeForGood() {
    // Must be set before close(), which calls closeEvent at once.
    m_closing = true;
    close();
}

void CDOps::closeEvent(QCloseEvent* event) {
    // Only Done closes the dialog; any other close would leave the main window locked.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}
