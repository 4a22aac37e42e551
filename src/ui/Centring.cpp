#include "ui/Centring.h"

#include "ui/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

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
// Centres the window again whenever its outer size has changed since it was last centred:
// on X11 the frame is known only once the window manager has decorated the shown window.
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == m_window && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
            const QSize outer = m_window->frameGeometry().size();
            if (outer != m_centredOuter) {
                m_centredOuter = outer;
                centreOnScreen(m_window);
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    QSize m_centredOuter;
};
} // namespace

void keepCentredOnShow(QWidget* window) {
    new CentreWhenFramed(window);
}
