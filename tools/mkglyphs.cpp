// mkglyphs: writes the glyph file prtgif.dta, the printed symbol of every colour index.
//
//   mkglyphs <output file>
//
// Glyph k is the 8 x 8 screen-font character that the default symbol table shows for
// colour index k: characters 0x21..0xFE for indices 1..222, 0x01..0x1F for 223..253.
// The file is a GIF87a file of one 8 x 8 image per glyph, a dot in colour 15, written
// with the chart library's byte sink and LZW encoder, so that it is read back by
// the same reader the print job uses and screen and paper always agree. (The one
// exception is a glyph column of dots in rows 3, 4 and 6 only, which the printer cannot
// be sent: it gets the dot of row 2 as well, see mend_column_26.)
#include <array>
#include <cstdio>
#include <span>

#include "chart/bytes.h"
#include "chart/encoder.h"
#include "chart/writer.h"
#include "platform/font_tables.h"

namespace {

constexpr int GLYPHS = 253;
constexpr int SIZE = 8;
constexpr int DOT = 15;
constexpr int CODE_SIZE = 4;

unsigned char symbol_of(int k) {
    return static_cast<unsigned char>(k <= 222 ? 0x20 + k : k - 222);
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

// The screen of one glyph and a table of black (entry 0) and white.
void write_header(chart::Byte_sink& out) {
    chart::write_signature(out, chart::File_kind::picture);
    chart::write_screen_descriptor(out, SIZE, SIZE);
    std::array<uint8_t, chart::PALETTE_SIZE> table;
    table.fill(63);
    table[0] = 0;
    chart::write_color_table(out, table);
}

// One glyph as an image of its dots.
void write_glyph(chart::Byte_sink& out, const uint8_t rows[SIZE]) {
    uint8_t pixels[SIZE * SIZE];
    for (int p = 0; p < SIZE * SIZE; ++p)
        pixels[p] = (rows[p / SIZE] & (128 >> (p % SIZE))) != 0 ? DOT : 0;
    chart::write_image_descriptor(out, SIZE, SIZE);
    bool given = false;
    chart::encode_image(out, CODE_SIZE, [&]() -> std::span<const uint8_t> {
        if (given) return {};
        given = true;
        return pixels;
    });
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
    bool written = false;
    {
        chart::Byte_sink out(file);
        write_header(out);
        for (int k = 1; k <= GLYPHS; ++k) {
            uint8_t rows[SIZE];
            const uint8_t* screen = font_tables::bitmap_rows[symbol_of(k)];
            for (int r = 0; r < SIZE; ++r)
                rows[r] = screen[r];
            mend_column_26(rows);
            write_glyph(out, rows);
        }
        chart::write_trailer(out);
        written = out.flush();
    }
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "mkglyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
