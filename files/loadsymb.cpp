// The open command: a picture file or a chart file chosen from the file list is read
// and becomes the chart.
#include "files/loadsymb.h"

#include <cstdio>
#include <cstring>

#include "chart/key.h"
#include "edit/infostuf.h"
#include "edit/undo.h"
#include "files/decoder.h"
#include "files/filetype.h"
#include "files/version.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/view_cursor.h"

chart::Thread_key thread_key{};

namespace {

// Closes the file when the load ends, whichever way.
struct Open_file {
    std::FILE* file;
    ~Open_file() {
        if (file != nullptr) std::fclose(file);
    }
};

} // namespace

int load_chart_source(chart::Byte_source& src, int FUNCTION) {
    // Until the first row reaches the grid, the size must keep describing the chart
    // that is still in it.
    const int old_width = Image_width;
    const int old_height = Image_height;
    int refused = 0;
    int INTERLACED = 0;
    bool gauged = false;
    Color_tables tables;
    const int header = version(&INTERLACED, &src, &tables);
    apply_color_tables(tables);
    if (header != 0)
        refused = 25;
    else if (Image_height > GRID_ROWS)
        refused = 26;
    else if (Image_width > GRID_COLS)
        refused = 27;
    else if (Image_width == 0 || Image_height == 0)
        refused = 28; // an image without pixels gives no chart
    if (refused == 0) {
        if (FUNCTION == CHART_FILE) cht_decode(&src);
        Calculate_Gauge();
        gauged = true;
        clearviewport();
        if (decoder(&src, INTERLACED, Load_Grid) != 0) refused = 28;
    }
    // Once rows of the new file are in the grid, the key is the new file's: a chart
    // file's key block after the image data (a damaged or unknown one gives none), none
    // for a picture.
    if (gauged && grid_rows_loaded() > 0) {
        thread_key = {};
        if (refused == 0 && FUNCTION == CHART_FILE) thread_key = chart::read_key_block(src);
    }

    if (refused != 0 || grid_rows_loaded() == 0) {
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
        Error_message(24, 0);
        return 24;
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
    // Opening is a change (undo gives back the chart that was there before), and what
    // was opened counts as saved.
    Begin_change();
    const int result = load_chart_file(chosen, FUNCTION);
    End_change();
    if (result == 0) Note_chart_saved();
    return result;
}
