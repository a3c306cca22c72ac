// A plain window for synthesised clicks: 100 x 100 at 250,150 of the screen (its centre at
// 300,200), named "Click helper". It reports on standard output:
//   "ready <window> <centre x> <centre y>"  mapped; its centre on the screen
//   "press <button> <x> <y>"                a mouse button pressed, at that point of the screen
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "click_helper: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = StructureNotifyMask | ButtonPressMask;
    const Window w =
        XCreateWindow(display, root, 250, 150, 100, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, w, "Click helper");
    XMapRaised(display, w);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    int cx = 0, cy = 0;
    Window child = 0;
    XTranslateCoordinates(display, w, root, 50, 50, &cx, &cy, &child);
    std::printf("ready %lu %d %d\n", static_cast<unsigned long>(w), cx, cy);
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonPress) {
            std::printf("press %u %d %d\n", event.xbutton.button, event.xbutton.x_root, event.xbutton.y_root);
            std::fflush(stdout);
        }
    }
}
