// The glyph table and its loading from the glyph file: a GIF file of one image per glyph,
// read with the chart library's GIF reader and decoder, the rows going to Load_Prt_table.
#include "print/initprt.h"

#include <cstdio>

#include "files/decoder.h"
#include "files/version.h"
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
    palettetype saved;
    getpalette(&saved);
    // The signature is not looked at: a damaged file is decoded as far as it goes.
    chart::Byte_source glyphs(glyph_file);
    int INTERLACED = 0;
    Color_tables tables;
    version(&INTERLACED, &glyphs, &tables);
    apply_color_tables(tables);
    for (int i = 0; i < PRINT_GLYPH_BYTES; ++i)
        print_stuff[i] = 0;
    for (;;) {
        if (decoder(&glyphs, INTERLACED, Load_Prt_table) != 0) {
            std::fclose(glyph_file);
            setallpalette(&saved);
            Error_message(GLYPH_FILE_DAMAGED, 1);
            return;
        }
        if (!skip_to_next_image(glyphs)) break;
        imageinf(&glyphs, &INTERLACED, &tables);
        colormap(tables.local);
    }
    finish_prt_table();
    std::fclose(glyph_file);
    setallpalette(&saved);
}
