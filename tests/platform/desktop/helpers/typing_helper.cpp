// A window with a text field and a button, for synthesised input: it takes the input focus,
// keeps the characters typed into the field and reports on standard output (and, when an
// argument names a file, appended to that file):
//   "ready <window> <button x> <button y>"  mapped and focused; the button's centre on the screen
//   "text <field>"                          after every character
//   "enter <field>"                         Enter was pressed
//   "clicked"                               the button was pressed with the left button
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <string>

namespace {

FILE* g_record = nullptr;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (g_record) {
        std::fprintf(g_record, "%s\n", line.c_str());
        std::fflush(g_record);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_record = std::fopen(argv[1], "a");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "typing_helper: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    const Window w = XCreateSimpleWindow(display, root, 100, 100, 300, 120, 1, BlackPixel(display, screen),
                                         WhitePixel(display, screen));
    XStoreName(display, w, "Typing helper");
    // The field (10,10 280x30) and the button (100,60 100x40), drawn as boxes.
    const int bx = 100, by = 60, bw = 100, bh = 40;
    XSelectInput(display, w, StructureNotifyMask | KeyPressMask | ButtonPressMask | ExposureMask);
    XMapRaised(display, w);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    XSync(display, False);
    int cx = 0, cy = 0;
    Window child = 0;
    XTranslateCoordinates(display, w, root, bx + bw / 2, by + bh / 2, &cx, &cy, &child);
    report("ready " + std::to_string(w) + " " + std::to_string(cx) + " " + std::to_string(cy));
    std::string field;
    const GC gc = DefaultGC(display, screen);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) {
            XDrawRectangle(display, w, gc, 10, 10, 280, 30);
            XDrawRectangle(display, w, gc, bx, by, bw, bh);
            XDrawString(display, w, gc, 15, 30, field.c_str(), static_cast<int>(field.size()));
            XDrawString(display, w, gc, bx + 40, by + 25, "OK", 2);
        } else if (event.type == KeyPress) {
            char text[16] = {};
            KeySym sym = 0;
            const int n = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
            if (sym == XK_Return || sym == XK_KP_Enter) {
                report("enter " + field);
            } else if (n > 0 && static_cast<unsigned char>(text[0]) >= 0x20) {
                field.append(text, static_cast<std::size_t>(n));
                report("text " + field);
            }
            XClearArea(display, w, 0, 0, 0, 0, True);
        } else if (event.type == ButtonPress && event.xbutton.button == Button1) {
            const int x = event.xbutton.x, y = event.xbutton.y;
            if (x >= bx && x < bx + bw && y >= by && y < by + bh) report("clicked");
        }
    }
}
