// Opens top-level X11 windows of the titles and classes given as argument pairs, names its
// process in _NET_WM_PID, takes the close request and pings, and reports on standard output:
//   "ready <id> <id> ..."      once every window is mapped (ids in decimal)
//   "message <number> <title>" a _TASKWARDEN_MESSAGE arrived
//   "closed <title>"           the close request arrived (then it exits 0)
// A line "freeze" on standard input makes it stop answering the display (a hung program).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Creates and maps a window for each pair, waits until the server has mapped them all, reports
// their ids and then serves display events and standard input in turn from a single thread.
int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_helper: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Atom wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom wm_delete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const Atom net_wm_ping = XInternAtom(display, "_NET_WM_PING", False);
    const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom message_type = XInternAtom(display, "_TASKWARDEN_MESSAGE", False);
    std::vector<Window> windows;
    std::vector<std::string> titles;
    // Takes two arguments at a time; a last title without a class is dropped. With argc 4, i = 1
    // is used and i = 3 fails the test 4 < 4.
    for (int i = 1; i + 1 < argc; i += 2) {
        // Each window is shifted by 20 pixels from the one before (20,20, then 40,40), so they
        // overlap and have a visible stacking order.
        const Window w =
            XCreateSimpleWindow(display, root, 10 * (i + 1), 10 * (i + 1), 200, 100, 1, 0, 0xffffff);
        const std::string title = argv[i];
        XStoreName(display, w, title.c_str());
        // _NET_WM_NAME carries the title's bytes marked as UTF-8, which lets titles beyond Latin-1
        // be read back unchanged.
        XChangeProperty(display, w, net_wm_name, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XClassHint hint;
        hint.res_name = argv[i + 1];
        hint.res_class = argv[i + 1];
        XSetClassHint(display, w, &hint);
        // Xlib reads property data of format 32 as an array of long, even where long has 64 bits,
        // so the id has to be widened before its address is passed.
        const long pid = static_cast<long>(::getpid());
        XChangeProperty(display, w, net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        // Listing these two protocols tells other clients that the window takes a close message
        // and answers pings.
        Atom protocols[2] = {wm_delete, net_wm_ping};
        XSetWMProtocols(display, w, protocols, 2);
        // Must come before the mapping: without this mask no MapNotify arrives and the wait below
        // would not end.
        XSelectInput(display, w, StructureNotifyMask);
        XMapWindow(display, w);
        windows.push_back(w);
        titles.push_back(title);
    }
    std::size_t mapped = 0;
    while (mapped < windows.size()) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) ++mapped;
    }
    std::string ready = "ready";
    for (Window w : windows)
        ready += " " + std::to_string(w);
    std::printf("%s\n", ready.c_str());
    // Standard output is buffered in blocks when it is a pipe, so without the flush the reader
    // would wait for a line that is still held here.
    std::fflush(stdout);
    auto title_of = [&](Window w) {
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i] == w) return titles[i];
        return std::string("?");
    };
    int input = 0;
    for (;;) {
        // Empties Xlib's own queue before polling. Events already read from the socket would not
        // wake poll, and XPending also sends out requests still waiting.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Client messages arrive without being selected; the structure events selected above
            // for the mapping are dropped here.
            if (event.type != ClientMessage) continue;
            if (event.xclient.message_type == message_type) {
                std::printf("message %ld %s\n", event.xclient.data.l[0],
                            title_of(event.xclient.window).c_str());
                std::fflush(stdout);
            } else if (event.xclient.message_type == wm_protocols &&
                       static_cast<Atom>(event.xclient.data.l[0]) == wm_delete) {
                std::printf("closed %s\n", title_of(event.xclient.window).c_str());
                std::fflush(stdout);
                XCloseDisplay(display);
                return 0;
            } else if (event.xclient.message_type == wm_protocols &&
                       static_cast<Atom>(event.xclient.data.l[0]) == net_wm_ping) {
                // A ping is answered by sending the same event to the root window. Only the window
                // field changes, so the data by which the sender recognises its ping stays intact.
                XEvent reply = event;
                reply.xclient.window = root;
                XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
                XFlush(display);
            }
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {input, POLLIN, 0}};
        // On an error such as an interrupting signal revents means nothing, so the loop goes back
        // to the display events.
        if (::poll(fds, 2, 1000) < 0) continue;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            // One byte is left unread and the buffer starts zeroed, so the text is terminated for
            // strncmp.
            char line[64] = {};
            const ssize_t n = ::read(0, line, sizeof line - 1);
            if (n <= 0) {
                // poll skips negative descriptors, so a closed input no longer wakes the loop and
                // the windows go on being served.
                input = -1;
            } else if (std::strncmp(line, "freeze", 6) == 0) {
                // The process stays alive with its connection open, so its windows remain on the
                // display while pings go unanswered.
                for (;;)
                    ::pause();
            }
        }
    }
}
