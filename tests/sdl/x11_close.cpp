// Xlib is loaded at run time: the tests need it only where an X server runs,
// and its macros stay out of the test sources.
#include "x11_close.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace sdltest {

// Looks the Xlib functions up by name and sends over a connection opened for this one message. If
// the library, one of the functions or the display is not to be had, nothing is sent and the
// result is false.
bool request_close(const std::string& display, unsigned long window) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return false;
    auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (open_display && intern && send && sync && close_display) {
        if (Display* d = open_display(display.c_str())) {
            XEvent e{};
            // With format 32 the data is read as longs: the protocol atom goes in l[0], the
            // timestamp in l[1].
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = intern(d, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            // Nonzero tells only that the event went into the connection, not that the window has
            // acted on it.
            sent = send(d, window, False, NoEventMask, &e) != 0;
            // Xlib buffers requests; this flushes them and waits for the server to take them
            // before the connection closes.
            sync(d, False);
            close_display(d);
        }
    }
    dlclose(x11);
    return sent;
}

}  // namespace sdltest
