// The file writer of the program's save commands: the chart library writes the blocks
// and encodes the image data; here the header takes the chart's extent and the screen
// palette, the settings block the symbol table and the gauge, the key block the thread
// key, and the pixels come from the chart grid (NextEntry) or the print image (PrtEntry).
// A save goes through the careful writer (fileio/safe_write.h): the old file stays whole
// until the new one is complete, and keeps its links, mode and owner.
#include "files/encoder.h"

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "chart/encoder.h"
#include "fileio/safe_write.h"
#include "chart/writer.h"
#include "edit/undo.h"
#include "files/filetype.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/graphics.h"
#include "print/printent.h"
#include "shell/flags.h"
#include "shell/gauge.h"

// ---- the chart grid's pixel source ----

namespace {

// The extent being saved, kept inside the grid.
int first_i, last_i, first_j, last_j;
int i = 0, j = 0; // the next stitch

int clamp(int v, int low, int high) {
    return v < low ? low : (v > high ? high : v);
}

void take_extent() {
    const Saved_extent e = saved_extent();
    first_i = e.first_i;
    last_i = e.last_i;
    first_j = e.first_j;
    last_j = e.last_j;
}

// The row is complete: its progress dot, and on to the next row.
void row_done() {
    outtextxy(j, 10, ".");
    i = first_i;
    ++j;
}

} // namespace

Saved_extent saved_extent() {
    Saved_extent e;
    e.first_i = clamp(start_i, 0, GRID_COLS - 1);
    e.last_i = clamp(end_i, e.first_i, GRID_COLS - 1);
    e.first_j = clamp(start_j, 0, GRID_ROWS - 1);
    e.last_j = clamp(end_j, e.first_j, GRID_ROWS - 1);
    return e;
}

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

chart::File_kind kind_of(int TYPE) {
    if (TYPE == CHART_FILE) return chart::File_kind::chart;
    if (TYPE == PRINT_IMAGE) return chart::File_kind::print_image;
    return chart::File_kind::picture;
}

struct Image_size {
    int width, height;
};

Image_size size_of_image(int TYPE) {
    if (TYPE == PRINT_IMAGE) return {print_image_width(), print_image_height()};
    take_extent();
    return {last_i - first_i + 1, last_j - first_j + 1};
}

// The chart grid's pixels a row at a time, as NextEntry would give them one by one: its
// first call starts the image and gives the first pixel, the rest of each row follows as
// a run.
class Grid_pixels {
  public:
    std::span<const uint8_t> operator()() {
        if (first_) {
            first_ = false;
            int p = NextEntry(1);
            if (p < 0) return {};
            pixel_ = static_cast<uint8_t>(p);
            return {&pixel_, 1};
        }
        const unsigned char* run = nullptr;
        int n = NextEntry_run(&run);
        return {run, static_cast<size_t>(n)};
    }

  private:
    bool first_ = true;
    uint8_t pixel_ = 0;
};

// The print image's pixels (PrtEntry, a poll before each), gathered into runs.
class Print_image_pixels {
  public:
    std::span<const uint8_t> operator()() {
        int n = 0;
        if (!done_ && first_) {
            first_ = false;
            const int p = PrtEntry(1);
            if (p < 0)
                done_ = true;
            else
                run_[n++] = static_cast<uint8_t>(p);
        }
        if (!done_) n += PrtEntry_run(run_.data() + n, RUN - n, &done_);
        return {run_.data(), static_cast<size_t>(n)};
    }

  private:
    static constexpr int RUN = 4096;
    bool first_ = true;
    bool done_ = false;
    std::vector<uint8_t> run_ = std::vector<uint8_t>(RUN);
};

std::array<uint8_t, chart::PALETTE_SIZE> screen_palette() {
    palettetype palette;
    getpalette(&palette);
    std::array<uint8_t, chart::PALETTE_SIZE> p{};
    for (int k = 0; k < chart::PALETTE_SIZE; ++k)
        p[k] = static_cast<uint8_t>(palette.colors[k] & 63);
    return p;
}

chart::Settings chart_settings() {
    chart::Settings s;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        s.symbol_colors[k] = static_cast<uint8_t>(symbol_table[k].symbol_color & 0xFF);
    s.gauge = {Stitchs_per_inch, Rows_per_inch};
    s.lines = {Dash_line_across, Dash_line_up_down};
    return s;
}

} // namespace

int write_chart_image(chart::Byte_sink* sink, int TYPE) {
    const chart::File_kind kind = kind_of(TYPE);
    const Image_size size = size_of_image(TYPE);
    chart::write_signature(*sink, kind);
    chart::write_screen_descriptor(*sink, size.width, size.height);
    chart::write_color_table(*sink, screen_palette());
    chart::write_image_descriptor(*sink, size.width, size.height);
    if (TYPE == CHART_FILE) chart::write_settings_block(*sink, chart_settings());
    long pixels = 0;
    if (TYPE == PRINT_IMAGE)
        pixels = chart::encode_image(*sink, chart::code_size_of(kind), Print_image_pixels());
    else
        pixels = chart::encode_image(*sink, chart::code_size_of(kind), Grid_pixels());
    // A chart without a thread key is written as it always was.
    if (TYPE == CHART_FILE && has_thread_key()) {
        const std::vector<uint8_t> block = chart::key_block(thread_key);
        sink->write(block.data(), block.size());
    }
    chart::write_trailer(*sink);
    sink->flush();
    return pixels < static_cast<long>(size.width) * size.height ? -1 : 0;
}

int save_chart_file(const char* name, int TYPE) {
    auto opened = fileio::Safe_file::open(name);
    if (std::holds_alternative<fileio::Save_error>(opened)) return 24;
    fileio::Safe_file& file = std::get<fileio::Safe_file>(opened);
    int result = 0;
    bool written = false;
    {
        chart::Byte_sink sink(file.file());
        result = write_chart_image(&sink, TYPE);
        written = sink.flush();
    }
    // An image not written whole (the user stopped it) is dropped with the temporary file.
    if (result != 0) return result;
    if (!written || file.commit()) return 24;
    return 0;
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
