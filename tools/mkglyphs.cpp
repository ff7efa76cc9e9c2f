// mkglyphs: writes the glyph file prtgif.dta, the printed symbol of every colour index.
//
//   mkglyphs <output file>
//
// Glyph k is the 8 x 8 screen-font character that the default symbol table shows for
// colour index k: characters 0x21..0xFE for indices 1..222, 0x01..0x1F for 223..253.
// The file is a GIF87a file of one 8 x 8 image per glyph, a dot in colour 15, written
// with the program's own byte sink and LZW encoder, so that it is read back by
// the same reader the print job uses and screen and paper always agree. (The one
// exception is a glyph column of dots in rows 3, 4 and 6 only, which the printer cannot
// be sent: it gets the dot of row 2 as well, see mend_column_26.)
#include <cstdio>

#include "files/compress.h"
#include "files/encoder.h"
#include "platform/fonts.h"

namespace {

constexpr int GLYPHS = 253;
constexpr int SIZE = 8;
constexpr int DOT = 15;
constexpr int CODE_SIZE = 4;

unsigned char symbol_of(int k) {
    return static_cast<unsigned char>(k <= 222 ? 0x20 + k : k - 222);
}

// The glyph being encoded and the encoder's pixel source over it.
const uint8_t* glyph_rows = nullptr;
int glyph_pixel = 0;

int glyph_entry(int re_init) {
    if (re_init == 1) glyph_pixel = 0;
    if (glyph_pixel >= SIZE * SIZE) return -1;
    int r = glyph_pixel / SIZE, c = glyph_pixel % SIZE;
    ++glyph_pixel;
    return (glyph_rows[r] & (128 >> c)) != 0 ? DOT : 0;
}

// The printer's glyph table turns a column of value 26 (dots in rows 3, 4 and 6) into 58,
// adding the dot of row 2. Such a glyph gets that dot here as well, so that the print
// image shows exactly what the printer prints. Returns the number of columns mended.
int mend_column_26(uint8_t rows[SIZE]) {
    int mended = 0;
    for (int c = 0; c < SIZE; ++c) {
        int v = 0;
        for (int r = 0; r < SIZE; ++r)
            if (rows[r] & (128 >> c)) v |= 128 >> r;
        if (v == 26) {
            rows[2] |= uint8_t(128 >> c);
            ++mended;
        }
    }
    return mended;
}

void write_header(gif_sink* out) {
    sink_write(out, "GIF87a", 6);
    Putword(SIZE, out);
    Putword(SIZE, out);
    sink_putc(out, 0xE3); // a global table of 16 entries
    sink_putc(out, 0);
    sink_putc(out, 0);
    for (int i = 0; i < 16; ++i) {
        int level = i == 0 ? 0 : 255;
        for (int k = 0; k < 3; ++k)
            sink_putc(out, level);
    }
}

void write_glyph(gif_sink* out) {
    sink_putc(out, ',');
    Putword(0, out);
    Putword(0, out);
    Putword(SIZE, out);
    Putword(SIZE, out);
    sink_putc(out, 0);
    sink_putc(out, CODE_SIZE);
    compress_from(CODE_SIZE + 1, out, glyph_entry);
    sink_putc(out, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkglyphs <output file>\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "mkglyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    static gif_sink sink;
    sink_to_file(&sink, file);
    gif_sink* out = &sink;
    write_header(out);
    for (int k = 1; k <= GLYPHS; ++k) {
        static uint8_t rows[SIZE];
        const uint8_t* screen = bitmap_font_glyph(symbol_of(k));
        for (int r = 0; r < SIZE; ++r)
            rows[r] = screen[r];
        mend_column_26(rows);
        glyph_rows = rows;
        write_glyph(out);
    }
    sink_putc(out, ';');
    bool written = sink_flush(out) && !out->failed;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "mkglyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
