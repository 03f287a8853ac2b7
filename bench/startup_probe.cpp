// Times a program's start on an X display: from the exec to the map of its first top-level
// window, as the X server reports it. Runs the program several times, each until its window is
// mapped, then ends it; prints the median of the warm starts (all but the first). Given a second
// program, it starts the two in turn, so that a shared machine's load falls on both alike.
// Usage: startup_probe RUNS PROGRAM [OTHER_PROGRAM]    (DISPLAY names the server)

#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern char** environ;

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One start: the milliseconds from the spawn to the MapNotify of a window that is no
// override-redirect one (menus and tool tips are), or a negative figure on failure.
double timeOneStart(xcb_connection_t* x, const char* program)
{
    pid_t child = 0;
    char* argv[] = {const_cast<char*>(program), nullptr};
    const double start = nowMs();
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    double mapped = -1;
    while (mapped < 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(x),
                                                                          &std::free);
        if (!event)
            break;
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
        if (!map->override_redirect)
            mapped = nowMs() - start;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return mapped;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fputs("usage: startup_probe RUNS PROGRAM [OTHER_PROGRAM]\n", stderr);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    if (runs < 2) {
        std::fputs("startup_probe: RUNS must be 2 or more (the first start is cold)\n", stderr);
        return 2;
    }
    std::vector<const char*> programs(argv + 2, argv + argc);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fputs("startup_probe: cannot open the display\n", stderr);
        return 1;
    }
    // Every window the server maps as a child of the root is reported to us.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<std::vector<double>> warm(programs.size());
    for (int i = 0; i < runs; ++i)
        for (size_t p = 0; p < programs.size(); ++p) {
            const double ms = timeOneStart(x, programs[p]);
            if (ms < 0) {
                std::fprintf(stderr, "startup_probe: %s: no window was mapped\n", programs[p]);
                return 1;
            }
            if (i > 0)
                warm[p].push_back(ms);
            // The server's and the system's work for the ended program settles before the next.
            usleep(100 * 1000);
        }
    for (size_t p = 0; p < programs.size(); ++p) {
        const auto [fastest, slowest] = std::minmax_element(warm[p].begin(), warm[p].end());
        std::printf("%s: median of %zu warm starts %.1f ms (fastest %.1f, slowest %.1f)\n",
                    programs[p], warm[p].size(), median(warm[p]), *fastest, *slowest);
    }
    xcb_disconnect(x);
    return 0;
}
