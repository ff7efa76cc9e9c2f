// The open command: a picture file or a chart file chosen from the file list is read
// and becomes the chart.
#include "files/loadsymb.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <variant>

#include "chart/codec.h"
#include "edit/infostuf.h"
#include "edit/undo.h"
#include "files/chart_adapter.h"
#include "files/encoder.h"
#include "files/filetype.h"
#include "files/recover.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/view_cursor.h"

int VERSION = 0;
chart::Thread_key thread_key{};
chart::Stitch_extras stitch_extras;
chart::Pattern_settings pattern_settings;

namespace {

// Closes the file when the load ends, whichever way.
struct Open_file {
    std::FILE* file;
    ~Open_file() {
        if (file != nullptr) std::fclose(file);
    }
};

int rows_placed = 0; // rows the latest load placed in the grid
int top_row = 0;     // the grid row of the picture's first row

// The decoder's buffers, kept from one load to the next; image data far larger than a
// chart's (a damaged or hostile file) is not kept.
chart::Decode_memory decode_memory;
constexpr size_t KEPT_DATA_BYTES = 4u << 20;

// At the first row: clears the grid and centres the new picture of Image_width x
// Image_height in it: the extent, the edges, the centre and the cursor.
void place_picture() {
    setcolor(15);
    outtextxy(10, 0, "LOADING FILE");
    clear_whole_grid(0);
    NUM_OF_SYMBOLS = 0;

    // The edges in stitches first, then in positions.
    const Stitch_extent e = centred_in_grid(Image_height, Image_width);
    TOP = e.top;
    BOTTOM = e.bottom;
    RIGHT = e.right;
    LEFT = e.left;
    top_row = CENTER_ROW - TOP;

    CENTER_X = RIGHT - (RIGHT - LEFT) / 2;
    CENTER_Y = TOP - (TOP - BOTTOM) / 2;
    center_x = cursor_x = static_cast<float>(CENTER_X);
    center_y = cursor_y = static_cast<float>(CENTER_Y);

    start_j = CENTER_ROW - TOP;
    start_i = LEFT + CENTER_COL;
    end_j = CENTER_ROW - BOTTOM;
    end_i = RIGHT + CENTER_COL;

    const int H = Horizontal_step_size;
    const int V = Vertical_step_size;
    TOP *= H;
    BOTTOM *= H;
    RIGHT *= V;
    LEFT *= V;

    CENTER_Y = TOP - (TOP - BOTTOM) / 2;
    if (std::fmod(static_cast<double>(CENTER_Y), static_cast<double>(H)) != 0.0) CENTER_Y += H / 2;
    CENTER_X = RIGHT - (RIGHT - LEFT) / 2;
    if (std::fmod(static_cast<double>(CENTER_X), static_cast<double>(V)) != 0.0) CENTER_X += V / 2;
    center_x = static_cast<float>(CENTER_X);
    center_y = static_cast<float>(CENTER_Y);
}

// Row y of the picture into its grid row, with its progress dot.
void place_row(int y, std::span<const uint8_t> pixels) {
    if (rows_placed++ == 0) place_picture();
    const int j = top_row + y;
    outtextxy(j, 20, ".");
    if (j < start_j || j > end_j || j >= GRID_ROWS) return;
    Find_row(j);
    size_t n = pixels.size();
    n = std::min(n, static_cast<size_t>(end_i - start_i + 1));
    n = std::min(n, static_cast<size_t>(GRID_COLS - start_i));
    unsigned char* row = this_row + start_i;
    long symbols = 0;
    for (size_t i = 0; i < n; ++i) {
        symbols += pixels[i] != 0;
        row[i] = pixels[i];
    }
    NUM_OF_SYMBOLS += symbols;
}

} // namespace

int open_message(chart::Error_code code) {
    switch (code) {
    case chart::Error_code::cannot_open:
        return 24;
    case chart::Error_code::not_a_picture:
        return 25;
    case chart::Error_code::too_high:
        return 26;
    case chart::Error_code::too_wide:
        return 27;
    case chart::Error_code::no_rows:
        return 0; // nothing reached the grid, which keeps the chart it had
    case chart::Error_code::no_pixels:
    case chart::Error_code::cut_short: // never asked for: the open command keeps what is there
    case chart::Error_code::bad_code_size:
    case chart::Error_code::no_memory:
        break;
    }
    return 28;
}

int load_chart_source(chart::Byte_source& src, int FUNCTION) {
    // Until the first row reaches the grid, the size must keep describing the chart
    // that is still in it.
    const int old_width = Image_width;
    const int old_height = Image_height;
    bool gauged = false;
    rows_placed = 0;
    const Chart_snapshot before = Take_chart_snapshot(With_stitches::no);

    chart::Read_options options;
    options.as = FUNCTION == CHART_FILE ? chart::Read_as::chart : chart::Read_as::picture;
    options.start = &before.chart;
    options.keep_stitches = false;
    options.memory = &decode_memory;
    options.on_header = [](const chart::Header& header, const chart::Chart& c) {
        if (header.has_version) VERSION = header.version;
        chart::Chart palette_only = Take_chart_snapshot(With_stitches::no).chart;
        palette_only.palette = c.palette;
        palette_only.extras = stitch_extras; // as they are, not cut to the chart's extent
        Put_chart_settings(palette_only);
    };
    options.on_settings = [&](const chart::Chart& c) {
        // The key, the stitches that are not full crosses and the pattern settings come
        // after the image data: until a row of it is in the grid they are the open chart's.
        chart::Chart settings = c;
        settings.key = thread_key;
        settings.extras = stitch_extras;
        settings.pattern = pattern_settings;
        Put_chart_settings(settings);
        Image_width = c.width;
        Image_height = c.height;
        Calculate_Gauge();
        gauged = true;
        clearviewport();
    };
    options.on_row = place_row;
    const chart::Result<chart::Chart> read = chart::read_chart(src, options);
    if (decode_memory.joined.capacity() > KEPT_DATA_BYTES) decode_memory.joined = {};

    const chart::Error* failed = std::get_if<chart::Error>(&read);
    const int refused = failed != nullptr ? open_message(failed->code) : 0;
    // Once rows of the new file are in the grid, the key is the new file's: a chart
    // file's key block after the image data (a damaged or unknown one gives none), none
    // for a picture or a file whose image data failed.
    if (rows_placed > 0) {
        thread_key = failed == nullptr ? std::get<chart::Chart>(read).key : chart::Thread_key{};
        stitch_extras =
            failed == nullptr ? std::get<chart::Chart>(read).extras : chart::Stitch_extras{};
        pattern_settings = failed == nullptr ? std::get<chart::Chart>(read).pattern
                                             : chart::Pattern_settings{};
    }
    if (failed != nullptr) {
        Image_width = old_width;
        Image_height = old_height;
        if (gauged) Calculate_Gauge(); // the finished size of the chart kept
    }
    return refused;
}

int load_chart_file(const char* name, int FUNCTION) {
    Open_file opened{std::fopen(name, "rb")};
    REDRAW = 1;
    if (opened.file == nullptr) {
        const int refused = open_message(chart::Error_code::cannot_open);
        Error_message(refused, 0);
        return refused;
    }
    int refused = 0;
    {
        chart::Byte_source src(opened.file);
        refused = load_chart_source(src, FUNCTION);
    }
    std::fclose(opened.file);
    opened.file = nullptr;
    if (refused != 0) {
        Error_message(refused, 0);
        return refused;
    }
    if (name != file_name) {
        std::strncpy(file_name, name, sizeof file_name - 1);
        file_name[sizeof file_name - 1] = '\0';
    }
    Set_up_pages(1);
    DOSYMBOLS = 1;
    REDRAW = 1;
    return 0;
}

int grid_rows_loaded() {
    return rows_placed;
}

bool has_thread_key() {
    for (const auto& entry : thread_key)
        if (entry) return true;
    return false;
}

int Load_symbols(int FUNCTION) {
    center_x = center_y = cursor_x = cursor_y = 0.0f;
    mx = my = 0.0f;
    char chosen[sizeof file_name] = {};
    if (Show_file_name(FUNCTION, 2, chosen, sizeof chosen) != 0) return -1;
    Tell_of_kept_copies(chosen);
    // Opening is a change (undo gives back the chart that was there before), and what
    // was opened counts as saved.
    Begin_change();
    const int result = load_chart_file(chosen, FUNCTION);
    End_change();
    if (result == 0) Note_chart_saved();
    if (result == 0 && FUNCTION == CHART_FILE) Note_if_recovered_chart(chosen);
    return result;
}
