// Writing the blocks around the image data.
#include "chart/writer.h"

#include <cmath>

#include "chart/ega.h"

namespace chart {

namespace {
// The low three bits n give a table of 2^(n+1) entries: 3 makes 16, 7 makes 256.
constexpr int SCREEN_FLAGS = 0xE3;     // a global table of 16 entries, 4 bits of colour
constexpr int FULL_TABLE_FLAGS = 0xE7; // the same with 256 entries

void put_rgb(Byte_sink& out, Rgb c) {
    out.put(c.r);
    out.put(c.g);
    out.put(c.b);
}
} // namespace

int code_size_of(File_kind kind) {
    return kind == File_kind::print_image ? 4 : 8;
}

void write_signature(Byte_sink& out, File_kind kind) {
    out.write(kind == File_kind::chart ? "CHTV32" : "GIF87a", 6);
}

void write_screen_descriptor(Byte_sink& out, int width, int height, int table_entries) {
    out.put_word(width);
    out.put_word(height);
    out.put(table_entries > PALETTE_SIZE ? FULL_TABLE_FLAGS : SCREEN_FLAGS);
    out.put(0); // background
    out.put(0); // aspect
}

void write_color_table(Byte_sink& out, const std::array<uint8_t, PALETTE_SIZE>& palette) {
    // Six bits select one of the 64 EGA colours, so a palette byte of 0x47 is written as colour 7.
    for (uint8_t v : palette)
        put_rgb(out, rgb_of_ega(v & 63));
}

void write_default_symbol_colors(Byte_sink& out, const std::array<uint8_t, PALETTE_SIZE>& palette) {
    // Starts where write_color_table stopped, so it has to follow it directly for the 256 entries
    // to lie in order.
    for (int v = PALETTE_SIZE; v < 256; ++v)
        put_rgb(out, rgb_of_ega(palette[default_symbol_color(v)] & 63));
}

void write_image_descriptor(Byte_sink& out, int width, int height) {
    out.put(',');
    out.put_word(0); // left
    out.put_word(0); // top
    out.put_word(width);
    out.put_word(height);
    out.put(0); // not interlaced, no local table
}

// Both parts come from one rounded total, so they cannot disagree: 9.999 gives 10 and 0, not 9 and
// 100. Rounding matters because 4.35 in a float is slightly less than 4.35; cutting off would give
// 434 and lose a hundredth, lround gives 435, thus 4 and 35.
void gauge_bytes(float gauge, int* whole, int* hundredths) {
    long total = std::lround(static_cast<double>(gauge) * 100.0);
    *whole = static_cast<int>(total / 100);
    *hundredths = static_cast<int>(total % 100);
}

void write_settings_block(Byte_sink& out, const Settings& settings) {
    // Entry 0 of the array stands for no symbol and is not written.
    for (int k = 1; k <= SYMBOLS; ++k)
        out.put(settings.symbol_colors[k]);
    int spi, spi_hundredths, rpi, rpi_hundredths;
    gauge_bytes(settings.gauge.stitches_per_inch, &spi, &spi_hundredths);
    gauge_bytes(settings.gauge.rows_per_inch, &rpi, &rpi_hundredths);
    // Each whole part has one byte, and the mask keeps its low eight bits, so the values need to
    // be 255 or less.
    out.put(spi & 0xFF);
    out.put(rpi & 0xFF);
    out.put(settings.lines.across & 0xFF);
    out.put(settings.lines.up_down & 0xFF);
    // The hundredths come after the grid lines, apart from their whole parts; a reader depends on
    // this order.
    out.put(spi_hundredths);
    out.put(rpi_hundredths);
}

void write_trailer(Byte_sink& out) {
    out.put(';');
}

} // namespace chart
