// Backend choice of the program: GIFCHT_VIDEO=headless or the window.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/headless_backend.h"

namespace machine {
#ifdef GIFCHT_HAVE_SDL
std::unique_ptr<Backend> make_sdl_backend(const Settings& settings);
#endif

std::unique_ptr<Backend> make_backend(const std::string& video) {
    if (video == "headless") return std::make_unique<Headless_backend>(settings());
#ifdef GIFCHT_HAVE_SDL
    if (std::unique_ptr<Backend> window = make_sdl_backend(settings())) return window;
#endif
    // Running on unseen would leave a program nobody can reach, waiting until killed.
    std::fprintf(stderr, "gifcht: no display to open a window on (set DISPLAY or "
                         "WAYLAND_DISPLAY, or GIFCHT_VIDEO=headless to run without one)\n");
    std::exit(1);
}
} // namespace machine
