// Small X11 helper for the end-to-end tests: closes a window the way a window
// manager does, grabs its contents, and measures regions of grabbed frames.
//   xwin close WID                       WM_DELETE_WINDOW to the window
//   xwin unfocus                         the keyboard focus to no window
//   xwin focus WID                       the keyboard focus to the window, as
//                                        a window manager gives it (Wine's
//                                        windows wait for WM_TAKE_FOCUS)
//   xwin grab WID FILE.ppm               the window's pixels as a binary PPM
//   xwin mean FILE.ppm X Y W H           mean red, green, blue of a region
//   xwin diff A.ppm B.ppm X Y W H        mean absolute difference of a region
//   xwin changed A.ppm B.ppm X Y W H     pixels of a region that differ plainly
//   xwin damage WID SECONDS              what was drawn into the window over
//                                        that time: "N X0 Y0 X1 Y1", N
//                                        rectangles within the box X0,Y0-X1,Y1
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

Window windowId(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

// Sends the window one of the WM_PROTOCOLS messages a window manager sends.
void sendProtocol(Display* d, Window w, const char* protocol) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", True);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, protocol, False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
}

int closeWindow(Window w) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    sendProtocol(d, w, "WM_DELETE_WINDOW");
    XCloseDisplay(d);
    return 0;
}

int focus(Window w) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    sendProtocol(d, w, "WM_TAKE_FOCUS");
    XCloseDisplay(d);
    return 0;
}

int unfocus() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetInputFocus(d, None, RevertToNone, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

int grab(Window w, const char* file) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 3;
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 3;
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << a.width << " " << a.height << "\n255\n";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            const char px[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
            out.write(px, 3);
        }
    XDestroyImage(img);
    XCloseDisplay(d);
    return out ? 0 : 4;
}

// Counts the drawing the X server reports for the window, whoever draws.
int damage(Window w, double seconds) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(d, &eventBase, &errorBase)) return 3;
    const Damage watched = XDamageCreate(d, w, XDamageReportRawRectangles);
    XSync(d, False);
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool first = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != eventBase + XDamageNotify) continue;
            const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
            // The server reports the whole window once as the watch begins.
            const bool whole = n.area.x == 0 && n.area.y == 0 && n.area.width == n.geometry.width &&
                               n.area.height == n.geometry.height;
            if (first && whole) {
                first = false;
                continue;
            }
            first = false;
            ++count;
            x0 = std::min<int>(x0, n.area.x);
            y0 = std::min<int>(y0, n.area.y);
            x1 = std::max<int>(x1, n.area.x + n.area.width);
            y1 = std::max<int>(y1, n.area.y + n.area.height);
        }
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    XDamageDestroy(d, watched);
    XCloseDisplay(d);
    if (count == 0) x0 = y0 = x1 = y1 = 0;
    std::printf("%d %d %d %d %d\n", count, x0, y0, x1, y1);
    return 0;
}

bool load(const char* file, Image& img) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> img.w >> img.h >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return false;
    img.rgb.resize(std::size_t(img.w) * img.h * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    return bool(in);
}

bool region(const Image& img, char** v, int& x, int& y, int& w, int& h) {
    x = std::atoi(v[0]), y = std::atoi(v[1]), w = std::atoi(v[2]), h = std::atoi(v[3]);
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= img.w && y + h <= img.h;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "close" && argc == 3) return closeWindow(windowId(argv[2]));
    if (cmd == "unfocus" && argc == 2) return unfocus();
    if (cmd == "focus" && argc == 3) return focus(windowId(argv[2]));
    if (cmd == "grab" && argc == 4) return grab(windowId(argv[2]), argv[3]);
    if (cmd == "damage" && argc == 4) return damage(windowId(argv[2]), std::atof(argv[3]));
    if (cmd == "mean" && argc == 7) {
        Image a;
        int x, y, w, h;
        if (!load(argv[2], a) || !region(a, argv + 3, x, y, w, h)) return 3;
        double sum[3] = {};
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                for (int c = 0; c < 3; ++c) sum[c] += a.rgb[(std::size_t(j) * a.w + i) * 3 + c];
        std::printf("%.0f %.0f %.0f\n", sum[0] / (w * h), sum[1] / (w * h), sum[2] / (w * h));
        return 0;
    }
    if ((cmd == "diff" || cmd == "changed") && argc == 8) {
        // Per pixel of the region, the sum of its three channels' differences:
        // "diff" prints their mean per channel, "changed" how many pixels
        // differ by more than 48.
        Image a, b;
        int x, y, w, h;
        if (!load(argv[2], a) || !load(argv[3], b) || a.w != b.w || a.h != b.h || !region(a, argv + 4, x, y, w, h))
            return 3;
        double sum = 0;
        int changed = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                int d = 0;
                for (int c = 0; c < 3; ++c) {
                    const std::size_t k = (std::size_t(j) * a.w + i) * 3 + c;
                    d += std::abs(int(a.rgb[k]) - int(b.rgb[k]));
                }
                sum += d;
                changed += d > 48;
            }
        if (cmd == "diff")
            std::printf("%.1f\n", sum / (w * h * 3));
        else
            std::printf("%d\n", changed);
        return 0;
    }
    std::cerr << "usage: xwin close WID | unfocus | focus WID | grab WID FILE | damage WID SECONDS | mean FILE X Y W H | diff A B X Y W H"
                 " | changed A B X Y W H\n";
    return 1;
}
