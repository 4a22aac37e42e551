#include "ui/windows/MessageBox.h"

#include <QKeyEvent>
#include <QMessageBox>

namespace MessageBox {

namespace {
// Keeps a box open until one of its buttons is pressed.
class AnswerOnly : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QString::fromLatin1(applicationTitle), text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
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
    // A question is answered by Yes or No, never by Escape or the title bar: there is no close
    // button, and what comes from the keyboard or the window manager is refused.
    box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                       ~Qt::WindowCloseButtonHint);
    box.setDefaultButton(QMessageBox::No);
    AnswerOnly answerOnly;
    box.installEventFilter(&answerOnly);
    return box.exec() == QMessageBox::Yes;
}

} // namespace MessageBox
