// A program state ready for input tests: graphics started, the text metrics measured,
// the menu-bar positions computed from the data files, the empty full-size chart with
// gauge 10 x 10 drawn once, the cursor picture and the menu marker built.
#pragma once

#include <string>

#include "grid/3dstuff.h"
#include "grid/drawgrid.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "menus/domenu.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/initiali.h"
#include "shell/input.h"
#include "shell/metrics.h"
#include "shell/program_state.h"
#include "shell/view_cursor.h"

namespace input_fixture {

// The picture extent of a full 640 x 480 chart with stitches V wide and H high, and the
// view on its centre.
inline void full_picture(int V, int H) {
    Vertical_step_size = V;
    Horizontal_step_size = H;
    Image_width = 640;
    Image_height = 480;
    start_i = start_j = 0;
    end_i = 639;
    end_j = 479;
    TOP = 240 * H;
    BOTTOM = -239 * H;
    LEFT = -320 * V;
    RIGHT = 319 * V;
    CENTER_Y = TOP - (TOP - BOTTOM) / 2;
    if (CENTER_Y % H != 0) CENTER_Y += H / 2;
    CENTER_X = RIGHT - (RIGHT - LEFT) / 2;
    if (CENTER_X % V != 0) CENTER_X += V / 2;
    center_x = static_cast<float>(CENTER_X);
    center_y = static_cast<float>(CENTER_Y);
    cursor_x = cursor_y = 0.0f;
    mx = my = 0.0f;
}

inline void default_symbols() {
    symbol_table[0] = {0, ""};
    for (int i = 1; i < 254; ++i) {
        const int c = i <= 222 ? 0x20 + i : i - 222;
        symbol_table[i].symbol_color = (i - 1) % 14 + 1;
        symbol_table[i].symbol[0] = static_cast<char>(c);
        symbol_table[i].symbol[1] = '\0';
    }
}

// Starts the machine as the program's start-up leaves it, with the mouse driver used
// when with_mouse is set.
inline void start(bool with_mouse = false, int V = 1, int H = 1, const char* adapter = "vga") {
    using namespace platform_testing;
    Reset_program_state();
    catch_exits(true);
    start_graphics(adapter);
    reset_input();
    const std::string a = adapter;
    MONOCHROME = (a == "cga" || a == "egamono") ? 1 : 0;
    MAX_ACTIVE_PAGE = (a == "vga" || a == "ega") ? 1 : 0;
    Measure_text_and_screen();
    working_directory = GIFCHT_SOURCE_DIR "/data";
    files_here = working_directory.c_str();

    BOTTOM_ROW = text_2_height - 1;
    Menu_y = BOTTOM_ROW;
    full_picture(V, H);
    default_symbols();
    initialize_3d_stuff();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(15);
    cleardevice();
    setactivepage(0);
    setvisualpage(0);
    Initialize_menus();

    mouse_status(0, 1, 1);
    if (!with_mouse) USING_MOUSE = 0;
    set_mouse(3);
    Compute_menu_positions();
    WHERE_CURSOR = 1;
    Set_up_pages(0);
    Draw_grid();
    reset_input();
}

// One turn of the main loop with this event waiting.
inline void dispatch(int code) {
    platform_testing::type_codes({code});
    if (REDRAW) Draw_grid();
    Process_input();
}

// One turn of the main loop, drawing first when the last command asked for it.
inline void turn() {
    if (REDRAW) Draw_grid();
    Process_input();
}

} // namespace input_fixture
