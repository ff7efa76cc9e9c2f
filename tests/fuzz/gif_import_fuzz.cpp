// Feeds any bytes to the import library's GIF reader as the converter uses it: the screen
// size from the file's first bytes, then the first frame composed (giflib, or libvips for
// the code sizes giflib does not read). A frame that is read is whole: as many RGBA pixels
// as its size says. Errors name no file and no system error: the bytes are in memory.
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "import/gif_load.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The head the converter reads before it knows what the file is.
constexpr size_t HEAD_BYTES = 4096;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (vips_init("gif_import_fuzz") != 0) std::abort();
    // Nothing kept from one input to the next, and libvips' warnings not shown.
    vips_cache_set_max(0);
    g_log_set_handler(
        "VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (!import::is_gif(bytes)) return 0; // the converter reads other files with libvips
    const auto screen = import::gif_screen_size(bytes.first(std::min(size, HEAD_BYTES)));
    if (const auto* s = std::get_if<std::pair<int, int>>(&screen))
        check(s->first > 0 && s->second > 0);
    const import::Result<import::Rgba_frame> frame = import::load_gif_first_frame(bytes);
    if (const auto* f = std::get_if<import::Rgba_frame>(&frame)) {
        check(f->width > 0 && f->height > 0);
        check(f->rgba.size() == static_cast<size_t>(f->width) * f->height * 4);
    } else {
        const import::Error& e = std::get<import::Error>(frame);
        check(e.path.empty() && e.system_error == 0);
    }
    return 0;
}
