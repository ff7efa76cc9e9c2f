// The file writer: the header from the chart's extent and the screen palette, the chart
// settings block of a chart file, and the image data, written through a byte sink. A
// save writes a temporary file beside the old one and renames it over the old one only
// once it is complete, so a failed or cancelled save loses nothing.
#include "files/encoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "edit/undo.h"
#include "files/compress.h"
#include "files/version.h"
#include "grid/findrow.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/graphics.h"
#include "print/printent.h"
#include "shell/initiali.h"

// ---- the byte sink ----

void sink_to_file(gif_sink* sink, std::FILE* file) {
    sink->file = file;
    sink->memory = nullptr;
    sink->failed = false;
    sink->count = 0;
}

void sink_to_memory(gif_sink* sink, std::vector<unsigned char>* memory) {
    sink->file = nullptr;
    sink->memory = memory;
    sink->failed = false;
    sink->count = 0;
}

bool sink_flush(gif_sink* sink) {
    if (sink->count > 0) {
        if (sink->file != nullptr) {
            if (!sink->failed &&
                std::fwrite(sink->buffer, 1, sink->count, sink->file) != sink->count)
                sink->failed = true;
        } else if (sink->memory != nullptr) {
            sink->memory->insert(sink->memory->end(), sink->buffer, sink->buffer + sink->count);
        }
        sink->count = 0;
    }
    return !sink->failed;
}

void sink_write(gif_sink* sink, const void* data, std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n; ++k)
        sink_putc(sink, p[k]);
}

void Putword(int w, gif_sink* fp) {
    sink_putc(fp, w & 0xFF);
    sink_putc(fp, (w >> 8) & 0xFF);
}

// ---- the chart grid's pixel source ----

namespace {

// The extent being saved, kept inside the grid.
int first_i, last_i, first_j, last_j;
int i = 0, j = 0; // the next stitch

int clamp(int v, int low, int high) {
    return v < low ? low : (v > high ? high : v);
}

void take_extent() {
    first_i = clamp(start_i, 0, GRID_COLS - 1);
    last_i = clamp(end_i, first_i, GRID_COLS - 1);
    first_j = clamp(start_j, 0, GRID_ROWS - 1);
    last_j = clamp(end_j, first_j, GRID_ROWS - 1);
}

// The row is complete: its progress dot, and on to the next row.
void row_done() {
    outtextxy(j, 10, ".");
    i = first_i;
    ++j;
}

} // namespace

int NextEntry(int re_init) {
    setcolor(15);
    if (re_init == 1) {
        take_extent();
        clearviewport();
        outtextxy(0, 0, "SAVING FILE");
        j = first_j;
        i = first_i;
    }
    if (j > last_j) return -1;
    Find_row(j);
    int stitch = this_row[i];
    if (++i > last_i) row_done();
    return stitch;
}

int NextEntry_run(const unsigned char** run) {
    setcolor(15);
    if (j > last_j) return 0;
    Find_row(j);
    *run = this_row + i;
    int n = last_i - i + 1;
    row_done();
    return n;
}

// ---- the blocks of the file ----

namespace {

constexpr int PICTURE_FILE = 10;
constexpr int CHART_FILE = 11;
constexpr int PRINT_IMAGE = 12;
constexpr int SCREEN_FLAGS = 0xE3; // a global table of 16 entries, 4 bits of colour
constexpr int STORED_SYMBOL_COLORS = 253;

struct Image_size {
    int width, height, code_size;
};

Image_size size_of_image(int TYPE) {
    if (TYPE == PRINT_IMAGE) return {print_image_width(), print_image_height(), 4};
    take_extent();
    return {last_i - first_i + 1, last_j - first_j + 1, 8};
}

void write_signature(gif_sink* out, int TYPE) {
    sink_write(out, TYPE == CHART_FILE ? "CHTV32" : "GIF87a", 6);
}

void write_screen_descriptor(gif_sink* out, const Image_size& size) {
    Putword(size.width, out);
    Putword(size.height, out);
    sink_putc(out, SCREEN_FLAGS);
    sink_putc(out, 0); // background
    sink_putc(out, 0); // aspect
}

// The 16 palette entries, each component at one of the levels 0, 85, 170, 255.
void write_color_table(gif_sink* out) {
    palettetype palette;
    getpalette(&palette);
    for (int k = 0; k < 16; ++k) {
        unsigned char rgb[3];
        rgb_of_ega(palette.colors[k] & 63, rgb);
        sink_write(out, rgb, 3);
    }
}

void write_image_descriptor(gif_sink* out, const Image_size& size) {
    sink_putc(out, ',');
    Putword(0, out); // left
    Putword(0, out); // top
    Putword(size.width, out);
    Putword(size.height, out);
    sink_putc(out, 0); // not interlaced, no local table
}

// A gauge as its whole part and hundredths. The hundredths are rounded, so that a value
// read back from a chart file (whole + hundredths / 100 in a float) is written again
// with the same two bytes.
void gauge_bytes(float gauge, int* whole, int* hundredths) {
    long total = std::lround(static_cast<double>(gauge) * 100.0);
    *whole = static_cast<int>(total / 100);
    *hundredths = static_cast<int>(total % 100);
}

void write_chart_settings(gif_sink* out) {
    for (int k = 1; k <= STORED_SYMBOL_COLORS; ++k)
        sink_putc(out, symbol_table[k].symbol_color & 0xFF);
    int spi, spi_hundredths, rpi, rpi_hundredths;
    gauge_bytes(Stitchs_per_inch, &spi, &spi_hundredths);
    gauge_bytes(Rows_per_inch, &rpi, &rpi_hundredths);
    sink_putc(out, spi & 0xFF);
    sink_putc(out, rpi & 0xFF);
    sink_putc(out, Dash_line_across & 0xFF);
    sink_putc(out, Dash_line_up_down & 0xFF);
    sink_putc(out, spi_hundredths);
    sink_putc(out, rpi_hundredths);
}

// A name beside name that no file has yet, created empty; "" when none can be made.
std::string make_temporary_beside(const char* name, int* fd) {
    for (int k = 0; k < 100; ++k) {
        std::string temp = std::string(name) + ".~" + std::to_string(k);
        *fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (*fd >= 0) return temp;
        if (errno != EEXIST) break;
    }
    return "";
}

} // namespace

int write_chart_image(gif_sink* sink, int TYPE) {
    const Image_size size = size_of_image(TYPE);
    write_signature(sink, TYPE);
    write_screen_descriptor(sink, size);
    write_color_table(sink);
    write_image_descriptor(sink, size);
    if (TYPE == CHART_FILE) write_chart_settings(sink);
    sink_putc(sink, size.code_size);
    long pixels = compress(size.code_size + 1, sink, TYPE);
    sink_putc(sink, 0);   // block terminator
    sink_putc(sink, ';'); // trailer
    sink_flush(sink);
    return pixels < static_cast<long>(size.width) * size.height ? -1 : 0;
}

int save_chart_file(const char* name, int TYPE) {
    int fd = -1;
    std::string temp = make_temporary_beside(name, &fd);
    if (temp.empty()) return 24;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        std::remove(temp.c_str());
        return 24;
    }
    gif_sink* sink = new gif_sink;
    sink_to_file(sink, file);
    int result = write_chart_image(sink, TYPE);
    bool written = sink_flush(sink) && std::fflush(file) == 0 && ::fsync(fd) == 0;
    delete sink;
    written = std::fclose(file) == 0 && written;
    if (!written) result = 24;
    if (result == 0 && std::rename(temp.c_str(), name) != 0) result = 24;
    if (result != 0) std::remove(temp.c_str());
    return result;
}

int Save_now(int TYPE) {
    char name[FILE_NAME_SIZE] = {};
    int chosen = Show_file_name(TYPE, 1, name, sizeof name);
    if (chosen != 0) return chosen;
    int result = save_chart_file(name, TYPE);
    REDRAW = 1;
    DOSYMBOLS = 1;
    if (result == 24) Error_message(24, 0);
    if (result == 0 && TYPE != PRINT_IMAGE) Note_chart_saved();
    return result;
}
