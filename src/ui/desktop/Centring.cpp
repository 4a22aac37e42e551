#include "ui/desktop/Centring.h"

#include "ui/desktop/Twips.h"
#include "ui/desktop/WindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
QRect screenArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Where the top-left corner of a window of this outer size goes to stand in the middle.
QPoint centredCorner(const QRect& area, const QSize& outer) {
    const double screenHeight = area.height() * twipsPerPixel;
    const double screenWidth = area.width() * twipsPerPixel;
    const double top = screenHeight / 2 - outer.height() * twipsPerPixel / 2;
    const double left = screenWidth / 2 - outer.width() * twipsPerPixel / 2;
    return {area.left() + qRound(left / twipsPerPixel), area.top() + qRound(top / twipsPerPixel)};
}

// Places the client area so that the window, in the given frame, stands in the middle.
void centreInFrame(QWidget* window, const QMargins& frame) {
    const QRect area = screenArea(window);
    if (area.isEmpty())
        return;
    const QPoint corner = centredCorner(area, window->size().grownBy(frame));
    window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
}

// Centres the window by its frame as it is shown. The window manager is asked for the frame
// before the window is mapped, so that it is mapped in its place. Where it cannot tell, the frame
// is known only after mapping, when the window is first exposed or moved, whichever comes first;
// the window is centred anew whenever the frame it was centred by has changed.
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show && !m_handle) {
            // The first show, sent before the window is mapped; later ones, as after a minimise,
            // leave the window where the user has put it.
            if (const auto frame = WindowSystem::current().frameBeforeMapping(m_window))
                centreBy(*frame);
            watchHandle();
        } else if (watched == m_handle && m_handle->isVisible() &&
                   ((event->type() == QEvent::Expose && m_handle->isExposed()) ||
                    event->type() == QEvent::Move)) {
            const QMargins frame = m_handle->frameMargins();
            if (frame != m_centredFrame)
                centreBy(frame);
        }
        return false;
    }

private:
    void watchHandle() {
        QWindow* handle = m_window->windowHandle();
        if (handle && handle != m_handle) {
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }

    void centreBy(const QMargins& frame) {
        m_centredFrame = frame;
        centreInFrame(m_window, frame);
    }

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    QMargins m_centredFrame;
};
} // namespace

void centreOnScreen(QWidget* window) {
    const QRect area = screenArea(window);
    if (!area.isEmpty())
        window->move(centredCorner(area, window->frameGeometry().size()));
}

void keepCentredOnShow(QWidget* window) {
    new CentreWhenFramed(window);
}
