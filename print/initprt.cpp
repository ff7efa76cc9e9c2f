// The glyph table and its loading from the glyph file.
#include "print/initprt.h"

unsigned char print_stuff[PRINT_GLYPHS * PRINT_GLYPH_BYTES];
unsigned char print_symbols[8] = {128, 64, 32, 16, 8, 4, 2, 1};
uint8_t image_number = 0;
uint8_t which_way_printing = ROW_GLYPHS;

void init_print_stuff() {}

const unsigned char* print_glyph(int z) {
    if (z < 0 || z >= PRINT_GLYPHS) z = 0;
    return &print_stuff[z * PRINT_GLYPH_BYTES];
}
