// Reading the blocks before the image data of a picture or chart file: the signature,
// the screen descriptor, the colour tables, the image descriptor and the chart settings
// block. The reader hands back what it found; applying it (the palette rule, the gauge)
// is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/bytes.h"
#include "chart/chart.h"

namespace chart {

// ---- the header ----
struct Image_descriptor {
    int width = 0;
    int height = 0;
    bool interlaced = false;
};

// What the header reader found, as far as the data went.
struct Header {
    bool accepted = false;         // an image follows: the source is at the settings block or the
                                   // code size
    bool has_version = false;      // the six signature bytes were there
    int version = 0;               // signature bytes 5 and 6: 7 GIF87a, 9 GIF89a, 32 CHTV32
    bool is_chart = false;         // the first byte is "C"
    std::vector<Rgb> global_table; // entries read, in order (fewer when the data ended inside)
    bool has_descriptor = false;   // the image descriptor was read whole
    Image_descriptor image;
    std::vector<Rgb> local_table;
};

// Reads from the first byte of the file up to and including the image descriptor and its
// local colour table. A file is refused (accepted false) when its first byte is not "G"
// or "C", when no image separator stands after the screen descriptor and its table, or
// when the data ends first.
Header read_header(Byte_source& in);
// The colour table of entries entries; only whole entries are kept.
std::vector<Rgb> read_color_table(Byte_source& in, int entries);
// Reads the image descriptor after its "," and a local colour table into image and
// local_table. false when the data ends inside the descriptor (image is then untouched).
bool read_image_descriptor(Byte_source& in, Image_descriptor& image, std::vector<Rgb>& local_table);

// ---- the chart settings block ----
// What the settings block of a chart file of the given version held, as far as the data
// went: symbol colours, from version 30 the gauge and grid-line spacing, from 32 the
// hundredths of the gauge.
struct Settings_block {
    int colors_read = 0; // symbol colours 1..colors_read were there
    std::array<uint8_t, SYMBOLS + 1> symbol_colors{};
    bool has_gauge = false; // whole stitches and rows per inch and the two spacings
    int stitches_whole = 0, rows_whole = 0;
    int across = 0, up_down = 0;
    bool has_hundredths = false;
    int stitches_hundredths = 0, rows_hundredths = 0;
};
Settings_block read_settings_block(Byte_source& in, int version);
// What the settings block does to a gauge: the whole parts and hundredths it holds; a
// gauge that comes out 0 or less keeps the value it had.
Gauge gauge_after(const Settings_block& block, Gauge before);

} // namespace chart
