// Writing a screen picture as a PNG file (8-bit RGB, one IDAT chunk).
#include "platform/png_write.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "platform/graphics.h"

namespace {

// Turns rows of 24-bit RGB into a complete PNG in memory and only then opens the target, so a
// failed compression leaves an existing file alone. Numbers go out most significant byte first, as
// PNG wants them, whatever the machine's byte order. The screen shot takes the same path after its
// frame has been turned into RGB.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x >> 24));
    v.push_back(static_cast<uint8_t>(x >> 16));
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

// The length counts the data alone, but the CRC covers the type letters too, so start is taken
// after the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

} // namespace

bool write_png(const std::string& path, int width, int height, const uint8_t* rgb) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // Filter byte 0: the row follows unfiltered. A row of 640 pixels thus takes 1921 bytes.
        raw.push_back(0);
        raw.insert(raw.end(), rgb + static_cast<size_t>(y) * width * 3,
                   rgb + static_cast<size_t>(y + 1) * width * 3);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK)
        return false;
    // compress2 has replaced the worst-case size with the length really used.
    packed.resize(packed_size);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write; buffered bytes may
    // also fail only here.
    return std::fclose(f) == 0 && ok;
}

bool write_screen_png(const std::string& path) {
    ScreenFrame frame = current_screen();
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
    screen_rgb(frame, rgb.data());
    return write_png(path, frame.width, frame.height, rgb.data());
}
