// Starts a program and watches the X display from outside it: prints the milliseconds from
// the start until a window of the given title is mapped, then, after a pause that lets the
// program finish drawing, its peak resident memory in kilobytes (VmHWM), and ends it. Third
// comes the processor time in milliseconds that the program's threads had used when the window
// was mapped: unlike the time to the map, a busy machine hardly changes it.
//
//   window_probe TITLE PAUSE_MS PROGRAM [ARGUMENTS...]

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto giveUpAfter = std::chrono::seconds(60);

// A window may be gone by the time it is asked about; that is no error here.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::string property(Display* display, Window window, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                           &left, &data) == Success &&
        data) {
        if (format == 8)
            value.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return value;
}

bool titled(Display* display, Window window, const std::string& title) {
    static const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    return property(display, window, netWmName) == title || property(display, window, XA_WM_NAME) == title;
}

// The mapped window itself, or, under a window manager, the client inside the frame it mapped.
bool showsTitle(Display* display, Window window, const std::string& title) {
    if (titled(display, window, title))
        return true;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = titled(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

long peakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The nanoseconds each thread has run, summed over the program's threads.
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

void end(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
} // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE PAUSE_MS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const auto pause = std::chrono::milliseconds(std::stol(argv[2]));

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[3], argv + 3);
        std::fprintf(stderr, "window_probe: cannot start %s: %s\n", argv[3], std::strerror(errno));
        _exit(127);
    }

    const int connection = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && showsTitle(display, event.xmap.window, title)) {
                const std::chrono::duration<double, std::milli> shown = Clock::now() - start;
                const double used = processorMilliseconds(pid);
                std::this_thread::sleep_for(pause);
                const long peak = peakResidentKilobytes(pid);
                end(pid);
                std::printf("%.1f %ld %.1f\n", shown.count(), peak, used);
                return peak < 0 ? 1 : 0;
            }
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "window_probe: %s ended before showing \"%s\"\n", argv[3], title.c_str());
            return 1;
        }
        if (Clock::now() - start > giveUpAfter) {
            end(pid);
            std::fprintf(stderr, "window_probe: no window \"%s\" was shown\n", title.c_str());
            return 1;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        timeval wait{0, 20000};
        select(connection + 1, &readable, nullptr, nullptr, &wait);
    }
}
