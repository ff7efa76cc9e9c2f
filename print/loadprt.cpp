// The glyph file's row consumer: each decoded image of the glyph file becomes the glyph
// of the next colour index, in the orientation of the table being loaded.
#include "print/loadprt.h"

#include "chart/decoder.h"
#include "grid/findrow.h"
#include "print/initprt.h"

namespace {

// The glyph row the next decoded row belongs to, counted from 0 at the top.
int j = 0;
// Set once the glyph file has given more images than the table holds: their rows are
// dropped.
bool table_full = false;

unsigned char* glyph_bytes(int z) {
    return &print_stuff[z * PRINT_GLYPH_BYTES];
}

void set_column_dots(unsigned char* glyph, const unsigned char* pixels, int linelen, int row) {
    if (row >= 8) return;
    for (int i = 0; i < linelen && i < PRINT_GLYPH_BYTES; ++i)
        if (pixels[i] != 0) glyph[i] |= print_symbols[row];
}

void set_row_dots(unsigned char* glyph, const unsigned char* pixels, int linelen, int row) {
    if (row >= 8) return;
    for (int i = 0; i < linelen && i < 8; ++i)
        if (pixels[i] != 0) glyph[row + 1] |= print_symbols[i];
}

} // namespace

void mend_column_glyph(int z) {
    if (z <= 0 || z >= PRINT_GLYPHS) return;
    unsigned char* glyph = glyph_bytes(z);
    for (int i = 0; i < PRINT_GLYPH_BYTES; ++i)
        if (glyph[i] == 26) glyph[i] = 58;
}

void start_prt_table() {
    image_number = 0;
    j = 0;
    table_full = false;
}

void finish_prt_table() {
    if (which_way_printing == COLUMN_GLYPHS) mend_column_glyph(image_number);
}

int Load_Prt_table(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF) {
    if (RESET_STUFF == 1) {
        finish_prt_table();
        if (image_number >= PRINT_FILE_GLYPHS) {
            table_full = true;
        } else {
            ++image_number;
            unsigned char* glyph = glyph_bytes(image_number);
            for (int i = 0; i < PRINT_GLYPH_BYTES; ++i)
                glyph[i] = 0;
        }
        j = 0;
    }
    if (table_full) return 0;
    int row = INTERLACED ? chart::interlaced_row(j, Image_height) : j;
    unsigned char* glyph = glyph_bytes(image_number);
    if (which_way_printing == COLUMN_GLYPHS)
        set_column_dots(glyph, pixels, linelen, row);
    else
        set_row_dots(glyph, pixels, linelen, row);
    ++j;
    return 0;
}
