/*
 * Drives widgets through simulated keys and clicks, so that focus, modality and popups take part
 * as they do for a user. The checks inside return only from the helper that fails, so a caller
 * runs on after a failure.
 */
#include "support/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace {
class KeySeen : public QObject {
public:
    explicit KeySeen(QWidget* window) : m_window(window) {}
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The application-wide filter also sees the key arrive at the QWindow, which is not a
        // widget. Only a widget of this window counts, and false lets the event go on.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window)
            seen = true;
        return false;
    }

private:
    QWidget* m_window;
};
} // namespace

bool takesInput(QWidget* window) {
    if (!window->windowHandle())
        qFatal("takesInput needs a shown window");
    // A key no command uses, typed at the window as the window system delivers it.
    KeySeen keys(window);
    QCoreApplication::instance()->installEventFilter(&keys);
    QTest::keyClick(window->windowHandle(), Qt::Key_F13);
    QCoreApplication::instance()->removeEventFilter(&keys);
    return keys.seen;
}

// Clicks an item in the combo's drop-down list, as the user picks a drive.
void pick(QComboBox* combo, const QString& item) {
    const int row = combo->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY(row >= 0);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex index = list->model()->index(row, 0);
    // A row outside the visible part of the list has no usable rectangle to click, so it is
    // scrolled in first.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QTRY_VERIFY(!list->isVisible());
}

void retype(QWidget* field, const QString& text) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty string sends no key and would leave the old text selected.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}
