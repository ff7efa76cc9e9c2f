// Feeds any bytes to the import library's picture reader as the converter uses it, with
// its limits in force: the size from the header (a format that is not read, or a picture
// past the pixel limits, refused before any pixel is decoded), then, for pictures small
// enough to decode quickly here, the picture brought to a chart's size. A picture that is
// read has as many pixels as its size says.
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "import/picture.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The reader takes a file: each input is written to the same one.
std::string input_path;

// Decoded here only up to this many pixels, so that every input ends well within the
// per-input time limit; larger ones are read to their header.
constexpr double MOST_DECODED = 1e6;

} // namespace

// Leaks inside the system's AV1 and HEIF decoders on damaged files are theirs to mend, not
// ours: LeakSanitizer is told to pass over what they allocate.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdav1d.so\nleak:libheif.so\nleak:libde265.so\nleak:libaom.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    import::start_vips((*argv)[0]);
    vips_cache_set_max(0);
    char name[] = "/tmp/picture_import_fuzz_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    input_path = name;
    std::atexit([] { std::remove(input_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(input_path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    const import::Result<std::pair<int, int>> found = import::picture_size(input_path);
    const auto* size_of = std::get_if<std::pair<int, int>>(&found);
    if (size_of == nullptr) return 0;
    const auto [w, h] = *size_of;
    check(w > 0 && h > 0);
    if (static_cast<double>(w) * h > MOST_DECODED) return 0;
    const int stitches = std::min(w, 40), rows = std::min(h, 40);
    const import::Result<import::Picture> picture =
        import::load_picture(input_path, stitches, rows);
    if (const auto* p = std::get_if<import::Picture>(&picture)) {
        const size_t n = static_cast<size_t>(stitches) * rows;
        check(p->width == stitches && p->height == rows);
        check(p->lab.size() == n && p->rgb.size() == n && p->opaque.size() == n);
    }
    return 0;
}
