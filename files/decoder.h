// The LZW decoder of the picture and chart files and the chart grid's row consumer.
// The decoder reads the image data through a byte source (a file or bytes in memory)
// and hands every decoded row to a row consumer: the chart grid (Load_Grid) or the
// printer's glyph table.
#pragma once

#include <cstddef>
#include <cstdio>

// ---- the byte source ----
// Every read of a picture, chart or glyph file goes through one of these. A file source
// reads ahead in blocks of its own, so once a file is handed to a source all further
// reading of it must go through the source.
constexpr std::size_t GIF_SOURCE_BUFFER = 16384;
struct gif_source {
    const unsigned char* next = nullptr; // next unread byte
    const unsigned char* end = nullptr;  // end of the bytes at hand
    std::FILE* file = nullptr;           // refilled from here; null for bytes in memory
    unsigned char buffer[GIF_SOURCE_BUFFER];
};
// Reads the size bytes at data (which must stay in place while the source is used).
void source_from_memory(gif_source* src, const void* data, std::size_t size);
// Reads the open file from its current position.
void source_from_file(gif_source* src, std::FILE* file);
// Refills the buffer: the next byte, or -1 at the end of the data.
int source_refill(gif_source* src);
// The next byte (0..255), or -1 at the end of the data.
inline int source_getc(gif_source* src) {
    return src->next < src->end ? *src->next++ : source_refill(src);
}
// Reads up to n bytes into to; returns how many there were.
std::size_t source_read(gif_source* src, unsigned char* to, std::size_t n);

// ---- row consumers ----
// pixels: the row's colour indices; linelen: their number; INTERLACED: the image's
// interlace flag; RESET_STUFF: 1 for the first row of a decode. A negative result stops
// the decode.
using row_consumer = int (*)(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF);

// ---- operations ----
// Decodes the image data (code size byte and sub-blocks) at the source's position into
// rows of Image_width pixels. Which_loader 0 gives the rows to Load_Grid, any other value
// to the glyph table (Load_Prt_table). Result: 0 at the end code, at the end of the data
// or at an empty sub-block; -1 when the code size byte is missing; -20 for a code size
// outside 2..9; -10 when the row buffer cannot be had; or the consumer's negative result.
// The source is left after the sub-block that held the end code.
int decoder(gif_source* gif_input, int INTERLACED, int Which_loader);
// The same with any row consumer.
int decode_image(gif_source* gif_input, int INTERLACED, row_consumer consumer);
// The next code of the current width from the image data, or -1 when the data has
// ended. Valid only while a decode runs.
int get_next_code();
// The chart grid's row consumer: on the first row clears the grid, centres the picture
// of Image_width x Image_height in it and sets the picture extent, the centre and the
// cursor; stores each row (interlaced images in their four passes) and draws a progress
// dot per row. Always returns 0.
int Load_Grid(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF);
// Rows Load_Grid has taken since the first row of its latest decode (0 when a decode
// has given it none yet).
int grid_rows_loaded();
