// Reading the header of a picture or chart file: the signature, the screen descriptor,
// the colour tables (applied to the screen palette), the image descriptor and the chart
// settings block.
#include "files/version.h"

#include "grid/findrow.h"
#include "platform/graphics.h"
#include "shell/initiali.h"

int VERSION = 0;

namespace {

constexpr int IMAGE_SEPARATOR = ',';
constexpr int TABLE_PRESENT = 0x80;
constexpr int INTERLACE_BIT = 0x40;
constexpr int SIGNATURE_LENGTH = 6;
constexpr int STORED_SYMBOL_COLORS = 253; // symbol_table entries 1..253

int is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Entries in a colour table whose flags byte is flags.
int table_entries(int flags) {
    return 1 << ((flags & 7) + 1);
}

// The value of the leading digits of the last two signature characters.
int version_of(const unsigned char signature[SIGNATURE_LENGTH]) {
    int value = 0;
    for (int k = 4; k < SIGNATURE_LENGTH && is_digit(signature[k]); ++k)
        value = value * 10 + (signature[k] - '0');
    return value;
}

// Part of the colour number that one component byte gives: bits for two-thirds
// (upper case) and one-third (lower case) intensity, for red; green and blue are the
// same bits one and two places lower.
int component_bits(int c) {
    if (c >= 192) return 0x24;
    if (c >= 128) return 0x04;
    if (c >= 64) return 0x20;
    return 0;
}

} // namespace

int Getnextbytes(gif_source* dev) {
    int low = source_getc(dev);
    int high = source_getc(dev);
    if (low < 0 || high < 0) return -1;
    return low + 256 * high;
}

int ega_color_of(int red, int green, int blue) {
    return component_bits(red) | (component_bits(green) >> 1) | (component_bits(blue) >> 2);
}

void rgb_of_ega(int ega_color, unsigned char rgb[3]) {
    for (int k = 0; k < 3; ++k) {
        int upper = (ega_color >> (2 - k)) & 1; // R, G, B
        int lower = (ega_color >> (5 - k)) & 1; // r, g, b
        rgb[k] = static_cast<unsigned char>((2 * upper + lower) * 85);
    }
}

void colormap(gif_source* dev, int num_colors) {
    for (int i = 0; i < num_colors; ++i) {
        int rgb[3];
        for (int& c : rgb)
            c = source_getc(dev);
        if (rgb[2] < 0) return; // the data ended inside the table
        int v = ega_color_of(rgb[0], rgb[1], rgb[2]);
        // Entries 0 and 15 stay black and white; so do the colours a table cannot
        // usefully give: white, black and the dim colours of one-third bits alone.
        if (i >= 1 && i <= 14 && v != 63 && v % 8 != 0) setpalette(i, v);
    }
}

int imageinf(gif_source* dev, int* INTERLACED) {
    Getnextbytes(dev); // left
    Getnextbytes(dev); // top
    int width = Getnextbytes(dev);
    int height = Getnextbytes(dev);
    int flags = source_getc(dev);
    if (width < 0 || height < 0 || flags < 0) return -1;
    Image_width = width;
    Image_height = height;
    *INTERLACED = (flags & INTERLACE_BIT) ? 1 : 0;
    if (flags & TABLE_PRESENT) colormap(dev, table_entries(flags));
    return 0;
}

int version(int* INTERLACED, gif_source* gif_input) {
    unsigned char signature[SIGNATURE_LENGTH];
    int first = source_getc(gif_input);
    if (first != 'G' && first != 'C') return -1;
    signature[0] = static_cast<unsigned char>(first);
    if (source_read(gif_input, signature + 1, SIGNATURE_LENGTH - 1) != SIGNATURE_LENGTH - 1)
        return -1;
    VERSION = version_of(signature);

    Getnextbytes(gif_input); // screen width
    Getnextbytes(gif_input); // screen height
    int flags = source_getc(gif_input);
    source_getc(gif_input); // background colour
    source_getc(gif_input); // aspect ratio
    if (flags < 0) return -1;
    if (flags & TABLE_PRESENT) colormap(gif_input, table_entries(flags));

    if (source_getc(gif_input) != IMAGE_SEPARATOR) return -1;
    return imageinf(gif_input, INTERLACED);
}

void cht_decode(gif_source* dev) {
    const float old_spi = Stitchs_per_inch, old_rpi = Rows_per_inch;
    // A chart file with a gauge of 0 (made elsewhere, or damaged) keeps the gauge in use:
    // a stitch cannot be 0 per inch.
    struct Keep_gauge {
        float spi, rpi;
        ~Keep_gauge() {
            if (!(Stitchs_per_inch > 0.0f)) Stitchs_per_inch = spi;
            if (!(Rows_per_inch > 0.0f)) Rows_per_inch = rpi;
        }
    } keep{old_spi, old_rpi};
    for (int k = 1; k <= STORED_SYMBOL_COLORS; ++k) {
        int c = source_getc(dev);
        if (c < 0) return;
        symbol_table[k].symbol_color = c;
    }
    if (VERSION >= 30) {
        int spi = source_getc(dev);
        int rpi = source_getc(dev);
        int across = source_getc(dev);
        int up_down = source_getc(dev);
        if (up_down < 0) return;
        Stitchs_per_inch = static_cast<float>(spi);
        Rows_per_inch = static_cast<float>(rpi);
        Dash_line_across = across;
        Dash_line_up_down = up_down;
    }
    if (VERSION >= 32) {
        int spi_hundredths = source_getc(dev);
        int rpi_hundredths = source_getc(dev);
        if (rpi_hundredths < 0) return;
        Stitchs_per_inch = static_cast<float>(Stitchs_per_inch + spi_hundredths / 100.0);
        Rows_per_inch = static_cast<float>(Rows_per_inch + rpi_hundredths / 100.0);
    }
}
