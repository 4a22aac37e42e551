/*
 * Tells X11 window managers who owns a window and asks them what frame it will get. Ownership is
 * written over Qt's own connection, while the frame is asked over a second one, opened on first
 * need and replaced if it breaks. A frame query checks that the request is supported, lets Qt's
 * pending requests arrive, watches the window, sends the request, waits a limited time and reads
 * the property. A failure on the way yields no frame rather than a guess.
 */
#include "ui/desktop/X11WindowSystem.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// How long the window manager may take to say what frame a window will get: it answers at once
// unless it is stuck, and a window shown this much later still looks prompt.
constexpr int frameAnswerMs = 300;

// xcb hands out replies and events allocated with malloc, which the receiver must release with
// free.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T> Reply<T> reply(T* received) {
    return Reply<T>(received, &std::free);
}

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Waits until the server has carried out every request sent so far on the connection.
void sync(xcb_connection_t* connection) {
    // The focus itself is of no interest. The server handles a connection's requests in order, so
    // a reply to this one proves that the earlier ones are done.
    reply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
} // namespace

struct X11WindowSystem::Connection {
    // Must stay declared before handle: members are initialised in declaration order, and
    // xcb_connect writes the screen number here, which a later initialiser would reset to 0.
    int screen = 0;
    xcb_connection_t* handle = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t supported = 0;
    xcb_atom_t requestFrameExtents = 0;
    xcb_atom_t frameExtents = 0;

    Connection() : handle(xcb_connect(nullptr, &screen)) {
        // xcb_connect returns an error object rather than null, and that too must be disconnected,
        // as the destructor does. The atoms stay 0, so usable() is false.
        if (xcb_connection_has_error(handle))
            return;
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(handle));
        // Steps to the default screen: for screen 1 of 2, rem goes from 2 to 1 in one step. The
        // test on rem keeps data on a real screen if the number is too high.
        for (int i = 0; i < screen && screens.rem > 1; ++i)
            xcb_screen_next(&screens);
        root = screens.data->root;
        supported = atom("_NET_SUPPORTED");
        requestFrameExtents = atom("_NET_REQUEST_FRAME_EXTENTS");
        frameExtents = atom("_NET_FRAME_EXTENTS");
    }
    ~Connection() { xcb_disconnect(handle); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool usable() const { return !xcb_connection_has_error(handle) && frameExtents != 0; }

    xcb_atom_t atom(const char* name) const {
        const auto answer = reply(xcb_intern_atom_reply(
            handle, xcb_intern_atom(handle, false, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return answer ? answer->atom : 0;
    }

    // Whether the running window manager lists the request among what it supports.
    bool offersFrameRequest() const {
        const auto list = reply(xcb_get_property_reply(
            handle, xcb_get_property(handle, false, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr));
        if (!list || list->format != 32)
            return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
        // The length is in bytes and an atom takes four, so 240 bytes are 60 atoms.
        const int count = xcb_get_property_value_length(list.get()) / 4;
        return std::find(atoms, atoms + count, requestFrameExtents) != atoms + count;
    }

    // Event masks are kept per client, so this leaves Qt's own selection on the window alone.
    void watch(xcb_window_t window, uint32_t events) const {
        xcb_change_window_attributes(handle, window, XCB_CW_EVENT_MASK, &events);
    }

    void requestFrameOf(xcb_window_t window) const {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = requestFrameExtents;
        // Sent to the root window with these masks, the message reaches the window manager; its
        // window field says which window is meant.
        xcb_send_event(handle, false, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(handle);
    }

    // Waits for the window manager to write the window's frame, at most the given time.
    bool frameWritten(xcb_window_t window, int withinMs) const {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Empties xcb's own queue before sleeping, since poll sees only unread bytes on the
            // socket and would miss an event already read in along with a reply.
            while (const auto event = reply(xcb_poll_for_event(handle))) {
                // The top bit only marks events sent by another client, so it is masked off.
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    continue;
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (change->window == window && change->atom == frameExtents &&
                    change->state == XCB_PROPERTY_NEW_VALUE)
                    return true;
            }
            // Unrelated events do not extend the wait: after 120 of 300 ms, 180 remain.
            const int left = withinMs - int(clock.elapsed());
            if (left <= 0 || xcb_connection_has_error(handle))
                return false;
            pollfd readable{xcb_get_file_descriptor(handle), POLLIN, 0};
            poll(&readable, 1, left);
        }
    }

    std::optional<QMargins> frameOf(xcb_window_t window) const {
        const auto extents = reply(xcb_get_property_reply(
            handle, xcb_get_property(handle, false, window, frameExtents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
            return std::nullopt;
        // Left, right, top, bottom.
        const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
        // QMargins takes left, top, right, bottom, so the property's 1, 1, 30, 4 becomes
        // QMargins(1, 30, 1, 4).
        return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
};

X11WindowSystem::X11WindowSystem() = default;
// Defined here because destroying m_answers needs the complete Connection type.
X11WindowSystem::~X11WindowSystem() = default;

X11WindowSystem::Connection* X11WindowSystem::answers() {
    if (!m_answers || !m_answers->usable())
        m_answers = std::make_unique<Connection>();
    return m_answers->usable() ? m_answers.get() : nullptr;
}

void X11WindowSystem::setOwner(QWidget* window, QWidget* owner) {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window || !owner)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The property must name a top-level window, and owner may be a widget inside one.
    const auto ownerId = static_cast<xcb_window_t>(owner->window()->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                        1, &ownerId);
    xcb_flush(connection);
}

std::optional<QMargins> X11WindowSystem::frameBeforeMapping(QWidget* window) {
    xcb_connection_t* qt = qtConnection();
    Connection* own = qt ? answers() : nullptr;
    if (!own || !own->offersFrameRequest())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The window manager works the frame out from the window's kind and decorations, which Qt
    // has written on its own connection: they must have arrived before it reads them.
    sync(qt);
    // Watching starts before the request goes out, or a quick answer could pass unnoticed.
    own->watch(id, XCB_EVENT_MASK_PROPERTY_CHANGE);
    own->requestFrameOf(id);
    const bool written = own->frameWritten(id, frameAnswerMs);
    own->watch(id, XCB_EVENT_MASK_NO_EVENT);
    xcb_flush(own->handle);
    return written ? own->frameOf(id) : std::nullopt;
}
