// Reading the header of a picture or chart file: the chart library's header reader, and
// what it found moved into the program's settings.
#include "files/version.h"

#include "chart/header.h"
#include "grid/findrow.h"
#include "platform/graphics.h"
#include "shell/gauge.h"

// Header values move from the chart library into the program's globals here. version comes first:
// it sets VERSION, which cht_decode needs to read the settings block from the same source, and
// hands the colour tables back for apply_color_tables to put on the screen.
int VERSION = 0;

namespace {

void take_image_size(const chart::Image_descriptor& image, int* INTERLACED) {
    Image_width = image.width;
    Image_height = image.height;
    *INTERLACED = image.interlaced ? 1 : 0;
}

} // namespace

// A negative result from palette_color_from_table leaves that palette entry as it was.
void colormap(const std::vector<chart::Rgb>& table) {
    for (size_t i = 0; i < table.size(); ++i) {
        int v = chart::palette_color_from_table(static_cast<int>(i), table[i]);
        if (v >= 0) setpalette(static_cast<int>(i), v);
    }
}

// The local table goes last, so it wins wherever both tables set an index.
void apply_color_tables(const Color_tables& tables) {
    colormap(tables.global);
    colormap(tables.local);
}

int imageinf(chart::Byte_source* dev, int* INTERLACED, Color_tables* tables) {
    chart::Image_descriptor image;
    tables->local.clear();
    if (!chart::read_image_descriptor(*dev, image, tables->local)) return -1;
    take_image_size(image, INTERLACED);
    return 0;
}

int version(int* INTERLACED, chart::Byte_source* gif_input, Color_tables* tables) {
    chart::Header header = chart::read_header(*gif_input);
    if (header.has_version) VERSION = header.version;
    tables->global = std::move(header.global_table);
    tables->local = std::move(header.local_table);
    // The size is taken even from a refused header, so load_chart_source keeps the old one to
    // restore.
    if (header.has_descriptor) take_image_size(header.image, INTERLACED);
    return header.accepted ? 0 : -1;
}

void cht_decode(chart::Byte_source* dev) {
    const chart::Settings_block block = chart::read_settings_block(*dev, VERSION);
    // Index 0 is skipped; with colors_read 5, symbols 1 to 5 change and later ones keep their
    // colours.
    for (int k = 1; k <= block.colors_read; ++k)
        symbol_table[k].symbol_color = block.symbol_colors[k];
    const chart::Gauge gauge = chart::gauge_after(block, {Stitchs_per_inch, Rows_per_inch});
    Stitchs_per_inch = gauge.stitches_per_inch;
    Rows_per_inch = gauge.rows_per_inch;
    if (block.has_gauge) {
        Dash_line_across = block.across;
        Dash_line_up_down = block.up_down;
    }
}
