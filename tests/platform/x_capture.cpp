/*
 * Copies the root window of an X display into a packed RGB picture. One connection lasts from
 * constructor to destructor, and each capture fetches a new image over it. If the display did not
 * open, the pointer stays null and capture returns its picture unfilled.
 */
#include "platform/x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

X_capture::X_capture(const std::string& display_name) {
    display_ = XOpenDisplay(display_name.c_str());
}

X_capture::~X_capture() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

test_support::Picture X_capture::capture() const {
    test_support::Picture p;
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr) return p;
    Window root = DefaultRootWindow(display);
    XWindowAttributes a;
    XGetWindowAttributes(display, root, &a);
    XImage* image = XGetImage(display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == nullptr) return p;
    p.width = a.width;
    p.height = a.height;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    // With this layout a pixel is one 32-bit word, read straight from the image data instead of
    // through an XGetPixel call for each pixel.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Rows start bytes_per_line apart, which can include padding beyond the pixels.
            unsigned long v =
                direct ? reinterpret_cast<const uint32_t*>(
                             image->data + static_cast<size_t>(y) * image->bytes_per_line)[x]
                       : XGetPixel(image, x, y);
            // Three bytes per pixel without padding: at width 1280, x = 2, y = 1 starts at byte
            // 3846.
            uint8_t* out = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            out[0] = static_cast<uint8_t>((v & image->red_mask) >> 16);
            out[1] = static_cast<uint8_t>((v & image->green_mask) >> 8);
            out[2] = static_cast<uint8_t>(v & image->blue_mask);
        }
    XDestroyImage(image);
    return p;
}
