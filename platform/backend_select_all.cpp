// Backend choice of the program: GIFCHT_VIDEO=headless or the window.
#include <cstdio>
#include <memory>

#include "platform/headless_backend.h"

namespace machine {
#ifdef GIFCHT_HAVE_SDL
std::unique_ptr<Backend> make_sdl_backend(const Settings& settings);
#endif

// Any value but "headless" asks for the window, so a misspelt name does too; a build without SDL
// answers headless to all.
std::unique_ptr<Backend> make_backend(const std::string& video) {
    if (video == "headless") return std::make_unique<Headless_backend>(settings());
#ifdef GIFCHT_HAVE_SDL
    // A null pointer here leads on to the headless backend below.
    if (std::unique_ptr<Backend> window = make_sdl_backend(settings())) return window;
    std::fprintf(stderr, "gifcht: no window could be opened; running headless\n");
#endif
    return std::make_unique<Headless_backend>(settings());
}
} // namespace machine
