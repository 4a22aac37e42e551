#include "ui/Centring.h"

#include "ui/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect outer = window->frameGeometry();
    const double screenHeight = area.height() * twipsPerPixel;
    const double screenWidth = area.width() * twipsPerPixel;
    const double top = screenHeight / 2 - outer.height() * twipsPerPixel / 2;
    const double left = screenWidth / 2 - outer.width() * twipsPerPixel / 2;
    window->move(area.left() + qRound(left / twipsPerPixel), area.top() + qRound(top / twipsPerPixel));
}

namespace {
// Centres the window again once the window manager has framed it: on X11 the frame is known only
// after the shown window is mapped, and no move or resize of the window tells of it. Each time
// the window is exposed its frame is looked at, and the window is centred anew when the frame
// has changed since it was last centred.
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            QWindow* handle = m_window->windowHandle();
            if (handle && handle != m_handle) {
                m_handle = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            const QMargins frame = m_handle->frameMargins();
            if (frame != m_centredFrame) {
                m_centredFrame = frame;
                centreOnScreen(m_window);
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    QPointer<QWindow> m_handle;
    QMargins m_centredFrame;
};
} // namespace

void keepCentredOnShow(QWidget* window) {
    new CentreWhenFramed(window);
}
