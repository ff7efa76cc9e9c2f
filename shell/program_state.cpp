// The program's state as it starts: every program-wide variable with the value its
// definition gives it, kept before the program runs and put back on demand.
#include "shell/program_state.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "edit/stitch_keys.h"
#include "edit/undo.h"
#include "files/loadsymb.h"
#include "grid/3dstuff.h"
#include "grid/findrow.h"
#include "grid/viewbox.h"
#include "grid/viewit.h"
#include "grid/viewscale.h"
#include "menus/domenu.h"
#include "mouse/mousestu.h"
#include "print/initprt.h"
#include "print/printent.h"
#include "print/printit.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/getinput.h"
#include "shell/metrics.h"
#include "shell/printer_desc.h"
#include "shell/view_cursor.h"

namespace {

// The bytes a variable holds as the program starts, and where they go back.
struct Kept {
    // Points at the live variable itself, not into the vector, so the list may grow and move
    // without spoiling it. Nothing is owned through it; the variable has to last as long as the
    // program does.
    void* at;
    // A private copy whose length is the variable's full size, so the copy back needs no separate
    // count.
    std::vector<unsigned char> bytes;
};

// Taking the variable by reference keeps an array's full type: Print_speeds arrives as int[3], and
// with four-byte ints 12 bytes are kept. Passed by value it would shrink to a pointer, and only
// the address would be saved.
template <class T> void keep(std::vector<Kept>& values, T& variable) {
    // Copying raw bytes back is only defined for such types. A string or vector restored this way
    // would get back an old buffer pointer, so variables of that kind are emptied by name in
    // Reset_program_state instead.
    static_assert(std::is_trivially_copyable_v<T>, "kept as bytes");
    const auto* first = reinterpret_cast<const unsigned char*>(&variable);
    values.push_back({&variable, std::vector<unsigned char>(first, first + sizeof variable)});
}

// Taken while the program's static objects are made, before anything runs: the variables
// kept here have constant initial values, which are in place before then.
std::vector<Kept> start_values() {
    // Each entry stands alone, so the order of the calls is free. A variable left out of this
    // list, and not reset by name below, keeps its latest value through a reset.
    std::vector<Kept> values;
    keep(values, VERSION);
    keep(values, mz);
    keep(values, top_40);
    keep(values, top_top);
    keep(values, top_middle);
    keep(values, bottom_middle);
    keep(values, bottom_bottom);
    keep(values, bottom_40);
    keep(values, this_row);
    keep(values, symbol_table);
    keep(values, current_symbol);
    keep(values, Image_width);
    keep(values, Image_height);
    keep(values, start_i);
    keep(values, end_i);
    keep(values, start_j);
    keep(values, end_j);
    keep(values, LEFT);
    keep(values, RIGHT);
    keep(values, TOP);
    keep(values, BOTTOM);
    keep(values, CENTER_X);
    keep(values, CENTER_Y);
    keep(values, NUM_OF_SYMBOLS);
    // The edge jumps divide 10 by these through margin(), so they must not be zero when a jump is
    // made. A step of 4 gives 10 / 4 = 2 whole stitches, a margin of 8.
    keep(values, Vertical_step_size);
    keep(values, Horizontal_step_size);
    keep(values, corners);
    keep(values, delta_left_right);
    keep(values, delta_up_down);
    keep(values, print_corners);
    keep(values, scroll_amount);
    keep(values, visible_top);
    keep(values, visible_bottom);
    keep(values, start_drawing_i);
    keep(values, end_drawing_i);
    keep(values, start_drawing_j);
    keep(values, end_drawing_j);
    keep(values, scu);
    keep(values, scd);
    keep(values, sru);
    keep(values, srd);
    keep(values, row_up_char);
    keep(values, row_down_char);
    keep(values, col_up_char);
    keep(values, col_down_char);
    keep(values, menu_text_wide);
    keep(values, menu_text_height);
    keep(values, menulen);
    keep(values, menucount);
    keep(values, WIDTH);
    keep(values, HEIGHT);
    keep(values, SPI);
    keep(values, RPI);
    keep(values, info_width);
    keep(values, info_height);
    keep(values, info_spi);
    keep(values, info_rpi);
    keep(values, info_inches_wide);
    keep(values, info_inches_high);
    keep(values, info_dash_across);
    keep(values, info_dash_up_down);
    keep(values, LEFTIE_MOUSE);
    keep(values, mouse_movement_x);
    keep(values, mouse_movement_y);
    keep(values, x_move);
    keep(values, y_move);
    keep(values, HIT_LEFT_BUTTON);
    keep(values, HIT_RIGHT_BUTTON);
    // Place_or_erase reads both button flags to tell whether a stitch belongs to a stroke; one
    // left set would join the next stitch to a stroke nobody is drawing.
    keep(values, LEFT_BUTTON_DOWN);
    keep(values, RIGHT_BUTTON_DOWN);
    keep(values, mouse_flags_up);
    keep(values, prev_x_cursor);
    keep(values, prev_y_cursor);
    keep(values, prev_x_menu);
    keep(values, prev_y_menu);
    keep(values, print_stuff);
    keep(values, print_symbols);
    keep(values, image_number);
    keep(values, which_way_printing);
    keep(values, num_symbols_per_line);
    keep(values, start_printing_j);
    keep(values, end_printing_j);
    keep(values, start_printing_i);
    keep(values, end_printing_i);
    keep(values, these_symbols);
    keep(values, total_num_symbols);
    keep(values, files_here);
    keep(values, banner);
    keep(values, REDRAW);
    keep(values, WHERE_CURSOR);
    keep(values, USING_MOUSE);
    keep(values, MONOCHROME);
    keep(values, MAX_ACTIVE_PAGE);
    keep(values, active_page);
    keep(values, BLACK_AND_WHITE);
    // Place_or_erase turns this on with every stitch, so its value while running says nothing
    // about the one it started with.
    keep(values, DOSYMBOLS);
    keep(values, file_name);
    keep(values, Stitchs_per_inch_DEFAULT);
    keep(values, Rows_per_inch_DEFAULT);
    keep(values, Dash_line_across_DEFAULT);
    keep(values, Dash_line_up_down_DEFAULT);
    keep(values, Stitchs_per_inch);
    keep(values, Rows_per_inch);
    keep(values, Dash_line_across);
    keep(values, Dash_line_up_down);
    keep(values, Inches_wide);
    keep(values, Inches_high);
    keep(values, MOUSE_FILE_1);
    keep(values, MOUSE_FILE_2);
    keep(values, MOUSE_EDIT_1);
    keep(values, MOUSE_EDIT_2);
    keep(values, MOUSE_SYMBOLS_1);
    keep(values, MOUSE_SYMBOLS_2);
    keep(values, MOUSE_VIEW_1);
    keep(values, MOUSE_VIEW_2);
    keep(values, MOUSE_PRINT_1);
    keep(values, MOUSE_PRINT_2);
    keep(values, MOUSE_INFO_1);
    keep(values, MOUSE_INFO_2);
    keep(values, MOUSE_HELP_1);
    keep(values, MOUSE_HELP_2);
    keep(values, MOUSE_TOP_1);
    keep(values, MOUSE_TOP_2);
    keep(values, MOUSE_BOTTOM_1);
    keep(values, MOUSE_BOTTOM_2);
    keep(values, MOUSE_FAR_LEFT_1);
    keep(values, MOUSE_FAR_LEFT_2);
    keep(values, MOUSE_FAR_RIGHT_1);
    keep(values, MOUSE_FAR_RIGHT_2);
    keep(values, MOUSE_CENTER_1);
    keep(values, MOUSE_CENTER_2);
    keep(values, MOUSE_UP_1);
    keep(values, MOUSE_UP_2);
    keep(values, MOUSE_DOWN_1);
    keep(values, MOUSE_DOWN_2);
    keep(values, MOUSE_LEFT_1);
    keep(values, MOUSE_LEFT_2);
    keep(values, MOUSE_RIGHT_1);
    keep(values, MOUSE_RIGHT_2);
    keep(values, MOUSE_TOP_ROW_OPTIONS);
    keep(values, MOUSE_BOTTOM_ROW_OPTIONS);
    keep(values, SCALE_OPTIONS);
    keep(values, HEIGHT_UP_RATIO);
    keep(values, HEIGHT_DOWN_RATIO);
    keep(values, WIDTH_UP_RATIO);
    keep(values, WIDTH_DOWN_RATIO);
    keep(values, text_0_height);
    keep(values, text_0_width);
    keep(values, text_2_height);
    keep(values, text_2_width);
    keep(values, max_x_screen);
    keep(values, max_y_screen);
    keep(values, X_MAX);
    keep(values, Y_MAX);
    keep(values, printer_manufacturer);
    keep(values, printer_model);
    keep(values, printer_type);
    keep(values, direction);
    keep(values, colors);
    keep(values, Code_set);
    keep(values, num_colors);
    keep(values, pins);
    keep(values, pins_per_inch);
    keep(values, Bit_flags);
    keep(values, tests);
    keep(values, page_width);
    keep(values, page_height);
    keep(values, commands);
    keep(values, Print_speeds);
    keep(values, Print_densities);
    // Indexes Print_speeds and Print_densities, so it goes back together with them; a leftover 0
    // to 2 would still pass printer_described() while the tables had changed.
    keep(values, This_Density);
    keep(values, PRINT_TOP);
    keep(values, PRINT_BOTTOM);
    keep(values, PRINT_LEFT);
    keep(values, PRINT_RIGHT);
    // The view centre, cursor and pan offset belong together: panning 5 position units right adds
    // 5 to center_x and cursor_x and 50 to mx. Putting back only some of them would shift the
    // cursor on the screen.
    keep(values, center_x);
    keep(values, center_y);
    keep(values, cursor_x);
    keep(values, cursor_y);
    keep(values, mx);
    keep(values, my);
    // one_stitch pans only when the cursor equals the visible bound exactly, so these bounds have
    // to match the restored cursor and centre.
    keep(values, min_x_position);
    keep(values, max_x_position);
    keep(values, min_y_position);
    keep(values, max_y_position);
    keep(values, Menu_x);
    keep(values, Menu_y);
    keep(values, BOTTOM_ROW);
    keep(values, scale_rows_down);
    keep(values, scale_rows_up);
    keep(values, scale_cols_down);
    keep(values, scale_cols_up);
    // Stitch_key sees each key before the command table does, so a mode left on could go on taking
    // keys after a reset. The started line's state goes back with it.
    keep(values, backstitch_mode);
    keep(values, lattice_dx);
    keep(values, lattice_dy);
    keep(values, line_started);
    keep(values, line_start_x);
    keep(values, line_start_y);
    return values;
}

// Made once and never changed, so a reset can be repeated. Static initialisers in other source
// files must not call Reset_program_state, as this list may not exist yet.
const std::vector<Kept> kept = start_values();

} // namespace

// Works in two stages: plain variables get their bytes back, then those owning memory are emptied
// through their own operations. Only memory changes here; REDRAW too returns to its start value,
// so a caller wanting the screen renewed must see to that itself.
void Reset_program_state() {
    for (const Kept& k : kept)
        std::memcpy(k.at, k.bytes.data(), k.bytes.size());
    // The variables that own memory start empty.
    working_directory.clear();
    Restore.clear();
    highlight_bar.clear();
    cursor_here.clear();
    menu_marker.clear();
    // Assigning a fresh value resets all members at once, including any added later, and lets the
    // old contents be released properly.
    thread_key = {};
    stitch_extras = {};
    pattern_settings = {};
    // The recorded steps describe stitches placed before the reset; kept, they could be undone
    // into a chart they no longer fit.
    Clear_history();
}
