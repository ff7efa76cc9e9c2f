// The glyph table and its loading from the glyph file: a GIF file of one image per glyph,
// read with the chart library's header reader and decoder, the rows going to
// Load_Prt_table. The colour tables are passed over: the palette stays the screen's.
#include "print/initprt.h"

#include <cstdio>

#include "chart/decoder.h"
#include "chart/header.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "menus/help.h"
#include "platform/graphics.h"
#include "print/loadprt.h"
#include "shell/data_files.h"

unsigned char print_stuff[PRINT_GLYPHS * PRINT_GLYPH_BYTES];
unsigned char print_symbols[8] = {128, 64, 32, 16, 8, 4, 2, 1};
uint8_t image_number = 0;
uint8_t which_way_printing = ROW_GLYPHS;

namespace {

constexpr int GLYPH_FILE_MISSING = 33;
constexpr int GLYPH_FILE_DAMAGED = 34;

// The decoder's buffers, kept from one glyph image to the next.
chart::Decode_memory decode_memory;

// The size of the glyph image to decode next, in the program's image size, as
// Load_Prt_table reads it.
void take_image(const chart::Image_descriptor& image, int* INTERLACED) {
    Image_width = image.width;
    Image_height = image.height;
    *INTERLACED = image.interlaced ? 1 : 0;
}

// One image's data into the glyph table: false when it is damaged.
bool decode_glyph(chart::Byte_source& glyphs, int INTERLACED) {
    const chart::Decode_result r = chart::decode_image(
        glyphs, Image_width, Image_height,
        [&](std::span<const uint8_t> row, bool first) {
            // The row consumer takes the row as the program's rows are passed, writable.
            return Load_Prt_table(const_cast<unsigned char*>(row.data()),
                                  static_cast<int>(row.size()), INTERLACED, first ? 1 : 0);
        },
        &decode_memory);
    return r.end == chart::Decode_end::complete;
}

// Reads single bytes up to the next image separator; false at the end of the file.
bool skip_to_next_image(chart::Byte_source& glyphs) {
    for (;;) {
        int c = glyphs.get();
        if (c < 0) return false;
        if (c == ',') return true;
    }
}

} // namespace

const unsigned char* print_glyph(int z) {
    if (z < 0 || z >= PRINT_GLYPHS) z = 0;
    return &print_stuff[z * PRINT_GLYPH_BYTES];
}

void init_print_stuff() {
    static const unsigned char masks[8] = {128, 64, 32, 16, 8, 4, 2, 1};
    for (int k = 0; k < 8; ++k)
        print_symbols[k] = masks[k];
    start_prt_table();
    std::FILE* glyph_file = std::fopen(data_file_path("prtgif.dta").c_str(), "rb");
    if (glyph_file == nullptr) {
        Error_message(GLYPH_FILE_MISSING, 1);
        return;
    }
    // The signature is not looked at: a damaged file is decoded as far as it goes.
    chart::Byte_source glyphs(glyph_file);
    int INTERLACED = 0;
    const chart::Header header = chart::read_header(glyphs);
    if (header.has_version) VERSION = header.version;
    if (header.has_descriptor) take_image(header.image, &INTERLACED);
    for (int i = 0; i < PRINT_GLYPH_BYTES; ++i)
        print_stuff[i] = 0;
    for (;;) {
        if (!decode_glyph(glyphs, INTERLACED)) {
            std::fclose(glyph_file);
            Error_message(GLYPH_FILE_DAMAGED, 1);
            return;
        }
        if (!skip_to_next_image(glyphs)) break;
        chart::Image_descriptor image;
        std::vector<chart::Rgb> local_table;
        if (chart::read_image_descriptor(glyphs, image, local_table)) take_image(image, &INTERLACED);
    }
    finish_prt_table();
    std::fclose(glyph_file);
}
