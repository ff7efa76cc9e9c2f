// Reading the signature, the screen descriptor, the colour tables, the image descriptor
// and the chart settings block.
#include "chart/header.h"

#include "chart/ega.h"

namespace chart {

namespace {

constexpr int IMAGE_SEPARATOR = ',';
constexpr int TABLE_PRESENT = 0x80;
constexpr int INTERLACE_BIT = 0x40;
constexpr int SIGNATURE_LENGTH = 6;

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Entries in a colour table whose flags byte is flags.
int table_entries(int flags) {
    return 1 << ((flags & 7) + 1);
}

// The value of the leading digits of the last two signature characters.
int version_of(const uint8_t signature[SIGNATURE_LENGTH]) {
    int value = 0;
    for (int k = 4; k < SIGNATURE_LENGTH && is_digit(signature[k]); ++k)
        value = value * 10 + (signature[k] - '0');
    return value;
}

// The signature: true when it is whole and its first byte is "G" or "C".
bool read_signature(Byte_source& in, Header& h) {
    uint8_t signature[SIGNATURE_LENGTH];
    int first = in.get();
    if (first != 'G' && first != 'C') return false;
    signature[0] = static_cast<uint8_t>(first);
    if (in.read(signature + 1, SIGNATURE_LENGTH - 1) != SIGNATURE_LENGTH - 1) return false;
    h.has_version = true;
    h.version = version_of(signature);
    h.is_chart = first == 'C';
    return true;
}

// The screen descriptor and the global colour table: false when the data ends inside the
// descriptor.
bool read_screen_descriptor(Byte_source& in, Header& h) {
    in.get_word(); // screen width
    in.get_word(); // screen height
    int flags = in.get();
    in.get(); // background colour
    in.get(); // aspect ratio
    if (flags < 0) return false;
    if (flags & TABLE_PRESENT) h.global_table = read_color_table(in, table_entries(flags));
    return true;
}

} // namespace

// ---- the header ----

std::vector<Rgb> read_color_table(Byte_source& in, int entries) {
    std::vector<Rgb> table;
    table.reserve(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        int r = in.get(), g = in.get(), b = in.get();
        if (b < 0) break; // the data ended inside the table
        table.push_back(
            {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
    }
    return table;
}

bool read_image_descriptor(Byte_source& in, Image_descriptor& image,
                           std::vector<Rgb>& local_table) {
    in.get_word(); // left
    in.get_word(); // top
    int width = in.get_word();
    int height = in.get_word();
    int flags = in.get();
    if (width < 0 || height < 0 || flags < 0) return false;
    image.width = width;
    image.height = height;
    image.interlaced = (flags & INTERLACE_BIT) != 0;
    local_table.clear();
    if (flags & TABLE_PRESENT) local_table = read_color_table(in, table_entries(flags));
    return true;
}

Header read_header(Byte_source& in) {
    Header h;
    if (!read_signature(in, h)) return h;
    if (!read_screen_descriptor(in, h)) return h;
    if (in.get() != IMAGE_SEPARATOR) return h;
    h.has_descriptor = read_image_descriptor(in, h.image, h.local_table);
    h.accepted = h.has_descriptor;
    return h;
}

// ---- the chart settings block ----

Settings_block read_settings_block(Byte_source& in, int version) {
    Settings_block s;
    for (int k = 1; k <= SYMBOLS; ++k) {
        int c = in.get();
        if (c < 0) return s;
        s.symbol_colors[k] = static_cast<uint8_t>(c);
        s.colors_read = k;
    }
    if (version >= 30) {
        int spi = in.get();
        int rpi = in.get();
        int across = in.get();
        int up_down = in.get();
        if (up_down < 0) return s;
        s.has_gauge = true;
        s.stitches_whole = spi;
        s.rows_whole = rpi;
        s.across = across;
        s.up_down = up_down;
    }
    if (version >= 32) {
        int spi_hundredths = in.get();
        int rpi_hundredths = in.get();
        if (rpi_hundredths < 0) return s;
        s.has_hundredths = true;
        s.stitches_hundredths = spi_hundredths;
        s.rows_hundredths = rpi_hundredths;
    }
    return s;
}

Gauge gauge_after(const Settings_block& block, Gauge before) {
    Gauge g = before;
    if (block.has_gauge) {
        g.stitches_per_inch = static_cast<float>(block.stitches_whole);
        g.rows_per_inch = static_cast<float>(block.rows_whole);
    }
    if (block.has_hundredths) {
        g.stitches_per_inch =
            static_cast<float>(g.stitches_per_inch + block.stitches_hundredths / 100.0);
        g.rows_per_inch = static_cast<float>(g.rows_per_inch + block.rows_hundredths / 100.0);
    }
    // A stitch cannot be 0 per inch: such a gauge (made elsewhere, or damaged) keeps the
    // gauge there was.
    if (!(g.stitches_per_inch > 0.0f)) g.stitches_per_inch = before.stitches_per_inch;
    if (!(g.rows_per_inch > 0.0f)) g.rows_per_inch = before.rows_per_inch;
    return g;
}

} // namespace chart
