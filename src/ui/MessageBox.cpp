/*
 * Shows application-modal boxes and returns once the user has answered; the one-button forms share
 * a helper and title, while confirm takes its own caption.
 */
#include "ui/MessageBox.h"

#include <QMessageBox>

namespace MessageBox {

namespace {
void show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QString::fromLatin1(applicationTitle), text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    // Runs a nested event loop, so timers and other events are still handled before this returns.
    box.exec();
}
} // namespace

void inform(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::NoIcon, text);
}

void error(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Critical, text);
}

bool confirm(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::No);
    // Enter, Escape and closing the box all give false.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace MessageBox
