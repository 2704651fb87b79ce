// Measures from outside how soon a program's window is up: the time from just before exec to
// its window being viewable, and to the first frame drawn into it (a pixel that is no longer
// the black of the empty root). It only asks the X server; the program is told nothing.
//
//   bench_firstframe launch TITLE TIMEOUT_MS PROGRAM [ARGUMENT...]
//       starts PROGRAM, prints "MAPPED_MS DRAWN_MS STATUS" once its window titled TITLE is
//       drawn, then ends it with SIGTERM; STATUS is how it ended ("exit:0", "signal:15").
//   bench_firstframe wait TITLE TIMEOUT_MS
//       waits for a window titled TITLE, there already or to come, to be drawn; prints its id.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fine enough for startups of a hundred milliseconds and more, and light on the server that
// the measured program talks to at the same time.
constexpr long pollIntervalNs = 500'000;
// Structure events wake the probe; this only bounds a wait that missed one.
constexpr int rootFallbackPollMs = 5;
constexpr long endPollNs = 10'000'000;
constexpr double endTimeoutMs = 5000;
constexpr double oldWindowGoneTimeoutMs = 2000;
// Root, then a window manager's frame, then the client window.
constexpr int searchDepth = 3;
constexpr uint32_t titleLengthWords = 256;
constexpr uint32_t rgbMask = 0x00ffffff;
constexpr int exitUsage = 64;
constexpr int exitNoDisplay = 69;
constexpr int exitTimeout = 75;
constexpr int exitEndedEarly = 76;
constexpr int exitExecFailed = 127;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void sleepNs(long ns)
{
    const timespec t{0, ns};
    nanosleep(&t, nullptr);
}

struct FreeReply
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

class Server
{
public:
    bool open()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_netWmName = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        return true;
    }

    ~Server()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    // Every window of that title, breadth first, with one round trip per level of the tree.
    std::vector<xcb_window_t> find(const std::string &title)
    {
        std::vector<xcb_window_t> found;
        std::vector<xcb_window_t> level{m_root};
        for (int depth = 0; depth < searchDepth && !level.empty(); ++depth) {
            std::vector<xcb_query_tree_cookie_t> trees;
            for (xcb_window_t w : level)
                trees.push_back(xcb_query_tree(m_c, w));
            std::vector<xcb_window_t> next;
            for (xcb_query_tree_cookie_t cookie : trees) {
                Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, cookie, nullptr));
                if (!tree)
                    continue;
                const xcb_window_t *kids = xcb_query_tree_children(tree.get());
                next.insert(next.end(), kids, kids + xcb_query_tree_children_length(tree.get()));
            }
            std::vector<xcb_get_property_cookie_t> names;
            std::vector<xcb_get_property_cookie_t> netNames;
            for (xcb_window_t w : next) {
                names.push_back(xcb_get_property(m_c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                 titleLengthWords));
                netNames.push_back(xcb_get_property(m_c, 0, w, m_netWmName, m_utf8, 0, titleLengthWords));
            }
            for (std::size_t i = 0; i < next.size(); ++i) {
                const bool a = propertyIs(names[i], title);
                const bool b = propertyIs(netNames[i], title);
                if (a || b)
                    found.push_back(next[i]);
            }
            level = std::move(next);
        }
        return found;
    }

    bool viewable(xcb_window_t w)
    {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Drawn once any pixel differs from the black the server shows where nothing has drawn.
    bool drawn(xcb_window_t w)
    {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr));
        if (!g || g->width == 0 || g->height == 0)
            return false;
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u), &error));
        std::free(error);
        if (!image)
            return false;
        const uint8_t *data = xcb_get_image_data(image.get());
        const int length = xcb_get_image_data_length(image.get());
        if (image->depth == 24 || image->depth == 32) {
            // 32 bits a pixel; the byte above the colour is padding, not content.
            for (int i = 0; i + 4 <= length; i += 4) {
                uint32_t pixel;
                std::memcpy(&pixel, data + i, sizeof pixel);
                if (pixel & rgbMask)
                    return true;
            }
            return false;
        }
        for (int i = 0; i < length; ++i) {
            if (data[i])
                return true;
        }
        return false;
    }

    bool broken() { return xcb_connection_has_error(m_c) != 0; }

    void watchRoot()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }

    // Returns at the next event on the root (or at once if one is queued), at the latest after
    // `timeoutMs`; the events themselves only say "look again".
    void waitForRootChange(int timeoutMs)
    {
        if (drainEvents())
            return;
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        poll(&fd, 1, timeoutMs);
        drainEvents();
    }

private:
    bool drainEvents()
    {
        bool any = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            std::free(event);
            any = true;
        }
        return any;
    }

    xcb_atom_t atom(const char *name)
    {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    bool propertyIs(xcb_get_property_cookie_t cookie, const std::string &text)
    {
        Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(m_c, cookie, nullptr));
        if (!p || p->format != 8)
            return false;
        const auto length = std::size_t(xcb_get_property_value_length(p.get()));
        return length == text.size() && std::memcmp(xcb_get_property_value(p.get()), text.data(), length) == 0;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};

struct Seen
{
    xcb_window_t window = XCB_WINDOW_NONE;
    double mappedMs = -1;
    double drawnMs = -1;
};

// Waits until a window of that title is viewable and drawn; false on timeout, or when
// `stillRunning` says the program is gone. Until the window is viewable the probe sleeps on the
// root's structure events (a new or mapped top-level, a window manager's frame), so that it
// does not load the server the program is starting against; then it polls the pixels.
template<typename StillRunning>
bool waitForFirstFrame(Server &x, const std::string &title, double deadline, Seen &seen,
                       StillRunning stillRunning)
{
    x.watchRoot();
    while (nowMs() < deadline && !x.broken()) {
        if (seen.window == XCB_WINDOW_NONE) {
            for (xcb_window_t w : x.find(title)) {
                if (x.viewable(w)) {
                    seen.window = w;
                    seen.mappedMs = nowMs();
                    break;
                }
            }
        }
        if (seen.window != XCB_WINDOW_NONE) {
            if (x.drawn(seen.window)) {
                seen.drawnMs = nowMs();
                return true;
            }
            if (!x.viewable(seen.window))
                seen.window = XCB_WINDOW_NONE;
        }
        if (!stillRunning())
            return false;
        if (seen.window != XCB_WINDOW_NONE)
            sleepNs(pollIntervalNs);
        else
            x.waitForRootChange(rootFallbackPollMs);
    }
    return false;
}

std::string describe(int status)
{
    if (WIFEXITED(status))
        return "exit:" + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal:" + std::to_string(WTERMSIG(status));
    return "unknown";
}

// Ends the program the way the desktop does, and reaps it; SIGKILL only if it hangs.
std::string endProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    const double deadline = nowMs() + endTimeoutMs;
    int status = 0;
    while (nowMs() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return describe(status);
        sleepNs(endPollNs);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return "hung:" + describe(status);
}

int launch(Server &x, const std::string &title, double timeoutMs, char **argv)
{
    // A window of the last run may linger until the server has seen its client go.
    const double oldGone = nowMs() + oldWindowGoneTimeoutMs;
    while (!x.find(title).empty() && nowMs() < oldGone)
        sleepNs(endPollNs);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return exitNoDisplay;
    }
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(exitExecFailed);
    }

    int status = 0;
    bool endedEarly = false;
    Seen seen;
    const bool ok = waitForFirstFrame(x, title, start + timeoutMs, seen, [&] {
        endedEarly = waitpid(pid, &status, WNOHANG) == pid;
        return !endedEarly;
    });
    if (endedEarly) {
        std::fprintf(stderr, "%s ended before its window was drawn (%s)\n", argv[0], describe(status).c_str());
        return exitEndedEarly;
    }
    const std::string ended = endProgram(pid);
    if (!ok) {
        std::fprintf(stderr, "no drawn window titled \"%s\" within %.0f ms\n", title.c_str(), timeoutMs);
        return exitTimeout;
    }
    std::printf("%.3f %.3f %s\n", seen.mappedMs - start, seen.drawnMs - start, ended.c_str());
    return 0;
}

int wait(Server &x, const std::string &title, double timeoutMs)
{
    Seen seen;
    if (!waitForFirstFrame(x, title, nowMs() + timeoutMs, seen, [] { return true; })) {
        std::fprintf(stderr, "no drawn window titled \"%s\" within %.0f ms\n", title.c_str(), timeoutMs);
        return exitTimeout;
    }
    std::printf("0x%x\n", unsigned(seen.window));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool isLaunch = argc >= 5 && std::strcmp(argv[1], "launch") == 0;
    const bool isWait = argc == 4 && std::strcmp(argv[1], "wait") == 0;
    if (!isLaunch && !isWait) {
        std::fprintf(stderr, "usage: %s launch TITLE TIMEOUT_MS PROGRAM [ARGUMENT...]\n"
                             "       %s wait TITLE TIMEOUT_MS\n", argv[0], argv[0]);
        return exitUsage;
    }
    Server x;
    if (!x.open()) {
        std::fprintf(stderr, "cannot open the display\n");
        return exitNoDisplay;
    }
    const std::string title = argv[2];
    const double timeoutMs = std::strtod(argv[3], nullptr);
    return isLaunch ? launch(x, title, timeoutMs, argv + 4) : wait(x, title, timeoutMs);
}
