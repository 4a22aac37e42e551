// Watches the windows of one program on the X display from outside it, each from the moment it
// is mapped, as the window's own MapNotify event tells.
//
//   window_watch PID
// Where the program's windows stand: at each one's mapping and every 10 ms after, it reads the
// window's frame (its place and size with the frame that the window manager put round it) and
// keeps each frame that differs from the one before. Prints "ready" once it watches, then, when
// ended by SIGTERM or SIGINT, one line for each window of the program that was mapped:
//   <title> | <samples> | <frame> [<frame> ...]     each frame as WIDTHxHEIGHT+LEFT+TOP
//
//   window_watch --shown TITLE PAUSE_MS PROGRAM [ARGUMENTS...]
// How soon a program shows its window, and what it costs: starts the program, and once its
// window of the given title is mapped prints three figures and ends it: the milliseconds from
// the start to the map; after a pause that lets the program finish drawing, its peak resident
// memory in kilobytes (VmHWM); and the processor time in milliseconds that its threads had used
// at the map, which, unlike the time to the map, a busy machine hardly changes.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto interval = std::chrono::milliseconds(10);

volatile sig_atomic_t ended = 0;

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* received) {
    return Reply<T>(received, &std::free);
}

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Frame&) const = default;
    std::string text() const {
        return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) + "+" +
               std::to_string(top);
    }
};

struct Watched {
    bool ours = false;
    bool mapped = false;
    std::string title;
    int samples = 0;
    std::vector<Frame> frames;
};

class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "window_watch: no X display\n");
            std::exit(2);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_pid = atom("_NET_WM_PID");
        m_extents = atom("_NET_FRAME_EXTENTS");
        m_name = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
    }
    ~Display() { xcb_disconnect(m_connection); }

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    void select(xcb_window_t window, uint32_t events) const {
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &events);
        xcb_flush(m_connection);
    }

    long pidOf(xcb_window_t window) const {
        const auto value = property(window, m_pid, XCB_ATOM_CARDINAL);
        return value && xcb_get_property_value_length(value.get()) == 4
                   ? *static_cast<const uint32_t*>(xcb_get_property_value(value.get()))
                   : -1;
    }

    std::string titleOf(xcb_window_t window) const {
        auto value = property(window, m_name, m_utf8);
        if (!value || xcb_get_property_value_length(value.get()) == 0)
            value = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        if (!value)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(value.get())),
                           size_t(xcb_get_property_value_length(value.get())));
    }

    bool isMapped(xcb_window_t window) const {
        const auto state = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return state && state->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    // The window's frame as the window manager has placed it; false once the window is unmapped
    // or gone, as the window manager may take its frame away before its unmapping is told.
    bool frameOf(xcb_window_t window, Frame* frame) const {
        const auto place = reply(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        const auto size =
            reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!place || !size)
            return false;
        uint32_t sides[4] = {0, 0, 0, 0};
        if (const auto extents = property(window, m_extents, XCB_ATOM_CARDINAL);
            extents && xcb_get_property_value_length(extents.get()) == 16)
            std::memcpy(sides, xcb_get_property_value(extents.get()), sizeof sides);
        // Read before the check, so that what was read was all read while the window was mapped.
        if (!isMapped(window))
            return false;
        // Left, right, top, bottom.
        *frame = Frame{place->dst_x - int(sides[0]), place->dst_y - int(sides[2]),
                       size->width + int(sides[0] + sides[1]), size->height + int(sides[2] + sides[3])};
        return true;
    }

private:
    xcb_atom_t atom(const char* name) const {
        const auto answer = reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr));
        return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        return reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, false, window, name, type, 0, 1024), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pid = 0, m_extents = 0, m_name = 0, m_utf8 = 0;
};

void sample(const Display& display, xcb_window_t window, Watched& watched) {
    Frame frame;
    if (!display.frameOf(window, &frame))
        return;
    ++watched.samples;
    if (watched.frames.empty() || !(watched.frames.back() == frame))
        watched.frames.push_back(frame);
}

void startWatching(const Display& display, xcb_window_t window, long pid, Watched& watched) {
    watched.ours = watched.ours || display.pidOf(window) == pid;
    if (!watched.ours || watched.mapped)
        return;
    watched.mapped = true;
    watched.title = display.titleOf(window);
    sample(display, window, watched);
}

void handle(const Display& display, const xcb_generic_event_t* event, long pid,
            std::map<xcb_window_t, Watched>& windows) {
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        // Top-level windows are made as children of the root; their mapping is told on themselves,
        // once selected. A window mapped before that is found mapped right after.
        const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (created->parent == display.root() && !created->override_redirect) {
            display.select(created->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
            windows.try_emplace(created->window);
            if (display.isMapped(created->window))
                startWatching(display, created->window, pid, windows[created->window]);
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (auto found = windows.find(mapped->window);
            mapped->event == mapped->window && found != windows.end())
            startWatching(display, mapped->window, pid, found->second);
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* unmapped = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (auto found = windows.find(unmapped->window); found != windows.end())
            found->second.mapped = false;
        break;
    }
    default:
        break;
    }
}
// Where the windows of the program stand, until SIGTERM or SIGINT.
int watchFrames(long pid) {
    struct sigaction end {};
    end.sa_handler = [](int) { ended = 1; };
    sigaction(SIGTERM, &end, nullptr);
    sigaction(SIGINT, &end, nullptr);

    Display display;
    display.select(display.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<xcb_window_t, Watched> windows;
    auto next = Clock::now() + interval;
    while (!ended && !xcb_connection_has_error(display.connection())) {
        while (const auto event = reply(xcb_poll_for_event(display.connection())))
            handle(display, event.get(), pid, windows);
        if (Clock::now() >= next) {
            for (auto& [window, watched] : windows) {
                if (watched.mapped)
                    sample(display, window, watched);
            }
            next += interval;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        pollfd readable{xcb_get_file_descriptor(display.connection()), POLLIN, 0};
        poll(&readable, 1, wait > 0 ? int(wait) : 0);
    }

    for (const auto& [window, watched] : windows) {
        if (!watched.ours)
            continue;
        std::printf("%s | %d |", watched.title.c_str(), watched.samples);
        for (const Frame& frame : watched.frames)
            std::printf(" %s", frame.text().c_str());
        std::printf("\n");
    }
    return 0;
}

long peakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The nanoseconds each thread has run, summed over the program's threads, in milliseconds.
double processorMilliseconds(pid_t pid) {
    double nanoseconds = 0;
    std::error_code missing;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, missing)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double ran = 0;
        if (schedstat >> ran)
            nanoseconds += ran;
    }
    return nanoseconds / 1e6;
}

void endProgram(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The program's window of the given title, once mapped: the three figures.
int timeShown(const std::string& title, std::chrono::milliseconds pause, char* program[]) {
    constexpr auto giveUpAfter = std::chrono::seconds(60);
    Display display;
    display.select(display.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(program[0], program);
        std::fprintf(stderr, "window_watch: cannot start %s: %s\n", program[0], std::strerror(errno));
        _exit(127);
    }

    std::map<xcb_window_t, Watched> windows;
    while (!xcb_connection_has_error(display.connection())) {
        while (const auto event = reply(xcb_poll_for_event(display.connection()))) {
            const auto received = Clock::now();
            handle(display, event.get(), pid, windows);
            for (const auto& [window, watched] : windows) {
                if (!watched.mapped || watched.title != title)
                    continue;
                const std::chrono::duration<double, std::milli> shown = received - start;
                const double used = processorMilliseconds(pid);
                std::this_thread::sleep_for(pause);
                const long peak = peakResidentKilobytes(pid);
                endProgram(pid);
                std::printf("%.1f %ld %.1f\n", shown.count(), peak, used);
                return peak < 0 ? 1 : 0;
            }
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "window_watch: %s ended before showing \"%s\"\n", program[0], title.c_str());
            return 1;
        }
        if (Clock::now() - start > giveUpAfter)
            break;
        pollfd readable{xcb_get_file_descriptor(display.connection()), POLLIN, 0};
        poll(&readable, 1, 20);
    }
    endProgram(pid);
    std::fprintf(stderr, "window_watch: no window \"%s\" was shown\n", title.c_str());
    return 1;
}
} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2)
        return watchFrames(std::strtol(argv[1], nullptr, 10));
    if (argc >= 5 && std::strcmp(argv[1], "--shown") == 0)
        return timeShown(argv[2], std::chrono::milliseconds(std::stol(argv[3])), argv + 4);
    std::fprintf(stderr,
                 "usage: window_watch PID | window_watch --shown TITLE PAUSE_MS PROGRAM [ARGUMENTS...]\n");
    return 2;
}
