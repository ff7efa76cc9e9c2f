// The command dispatcher, the grid cursor, the menu-bar marker moves and the view
// navigation commands.
//
// Positions are in position units: a stitch is Vertical_step_size (V) wide and
// Horizontal_step_size (H) high. The pan offsets mx and my are in world units (ten
// position units) and move with the view centre, so that a pan keeps the cursor on the
// same spot of the screen.
#include "shell/input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/editmenu.h"
#include "edit/infostuf.h"
#include "edit/rowrules.h"
#include "edit/stitch_keys.h"
#include "edit/threads.h"
#include "edit/undo.h"
#include "files/encoder.h"
#include "files/filetype.h"
#include "files/import_picture.h"
#include "files/loadsymb.h"
#include "files/recover.h"
#include "grid/3dstuff.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "grid/viewit.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "mouse/mousestu.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "print/pdfprint.h"
#include "print/printit.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/printer_desc.h"
#include "shell/quitpgm.h"
#include "shell/view_cursor.h"

namespace {

// The integer part of a position, toward zero.
int trunc_pos(float x) {
    return static_cast<int>(x);
}

// ---- one direction of travel over the chart ----
// The cursor, the view centre and the pan offset of the axis travelled on, and the
// positions that bound it in that direction.
struct Way {
    float& cursor;
    float& center;
    float& pan;   // in world units
    int sign;     // +1 up or right (positions grow), -1 down or left
    int pan_sign; // how the pan offset moves with the centre: +1 with it, -1 against it
    int edge;     // the picture's edge ahead (TOP, BOTTOM, RIGHT or LEFT)
    int visible;  // the last visible position ahead
    int step;     // one stitch along the axis in position units
};

Way up() {
    return {cursor_y, center_y, my, +1, -1, TOP, max_y_position, Horizontal_step_size};
}
Way down() {
    return {cursor_y, center_y, my, -1, -1, BOTTOM, min_y_position, Horizontal_step_size};
}
Way right() {
    return {cursor_x, center_x, mx, +1, +1, RIGHT, max_x_position, Vertical_step_size};
}
Way left() {
    return {cursor_x, center_x, mx, -1, +1, LEFT, min_x_position, Vertical_step_size};
}

// Whether position a lies beyond position b in the way's direction.
bool beyond(const Way& w, float a, float b) {
    return w.sign > 0 ? a > b : a < b;
}

// n stitches on from position from.
float ahead(const Way& w, float from, int n) {
    return from + w.sign * n * w.step;
}

// A pan by t position units: the view centre, the cursor and the pan offset move
// together, so the cursor keeps its place on the screen.
void pan(const Way& w, float t) {
    w.center += w.sign * t;
    w.cursor += w.sign * t;
    w.pan += w.sign * w.pan_sign * 10.0f * t;
}

// Whether the cursor is short of the picture's edge ahead.
bool short_of_edge(const Way& w) {
    return beyond(w, static_cast<float>(w.edge), w.cursor);
}

// How far from position from a move of n stitches goes: n stitches while they stay
// within the picture's edge, else the whole part of the distance to the edge (taken as
// a size going down or left).
float within_edge(const Way& w, float from, int n) {
    if (!beyond(w, ahead(w, from, n), static_cast<float>(w.edge))) return n * w.step;
    const int gap = trunc_pos(w.edge - from);
    return w.sign > 0 ? gap : std::abs(gap);
}

void redraw() {
    REDRAW = 1;
}
void move_marker() {
    set_mouse(CURSOR_MOVE);
}

// Menu and view commands first take the menu-bar marker away.
void leave_menu_bar() {
    if (WHERE_CURSOR == ON_MENU_BARS) Reset_Menu_options();
}

// 10 position units rounded down to whole stitches of the given size.
int margin(int step) {
    return (10 / step) * step;
}

// ---- the File menu and the function keys that share its commands ----
void change_directory(int which) {
    char answer[PROMPT_ANSWER_SIZE] = "";
    One_line_menu(which, answer, sizeof answer);
}

void save_and_end() {
    if (Save_now(CHART_FILE) == 0) quit_pgm();
}

void file_menu() {
    switch (Do_menu(1)) {
    case 1:
        change_directory(1);
        break;
    case 2:
        change_directory(2);
        break;
    case 3:
        Load_symbols(PICTURE_FILE);
        break;
    case 4:
        Load_symbols(CHART_FILE);
        break;
    case 5:
        Save_now(CHART_FILE);
        break;
    case 6:
        Save_now(PICTURE_FILE);
        break;
    case 7:
        if (Do_menu(9) == 1) quit_pgm();
        set_mouse(CURSOR_TOGGLE);
        break;
    case 8:
        save_and_end();
        break;
    case 9:
        Open_recovered_chart();
        break;
    case 10:
        Import_picture();
        break;
    default:
        break;
    }
    set_mouse(CURSOR_POINTER_ON);
}

void symbols_menu() {
    const int option = Do_menu(3);
    if (option == 0) return;
    current_symbol = static_cast<unsigned char>(option);
    Set_up_pages(1);
    set_mouse(CURSOR_POINTER_ON);
}

void view_command() {
    if (NUM_OF_SYMBOLS == 0) {
        Error_message(6, 0);
        WHERE_CURSOR = ON_GRID;
        return;
    }
    View_grid(VIEW_FIND_AND_GO);
    REDRAW = 1;
    Set_up_pages(0);
    set_mouse(CURSOR_POINTER_ON);
    WHERE_CURSOR = ON_GRID;
}

// ---- the Print menu ----
// The density choice indexes three-entry tables; anything else means no printer is
// described.
bool printer_described() {
    return This_Density >= 0 && This_Density <= 2;
}

void printer_settings() {
    if (!printer_described()) {
        Error_message(40, 0);
        return;
    }
    switch (Do_menu(19)) {
    case 1:
        if (Print_densities[This_Density] == 120)
            This_Density = This_Density == 1 ? 2 : 1;
        else
            Error_message(37, 0);
        break;
    case 2:
        if (Print_speeds[This_Density] == 1)
            This_Density = This_Density == 0 ? 1 : 0;
        else
            Error_message(38, 0);
        break;
    default:
        break;
    }
}

void print_item(int option) {
    switch (option) {
    case 1:
    case 3:
        if (NUM_OF_SYMBOLS == 0) {
            Error_message(4, 0);
            WHERE_CURSOR = ON_GRID;
            break;
        }
        PRINT_TOP = TOP;
        PRINT_BOTTOM = BOTTOM;
        PRINT_LEFT = LEFT;
        PRINT_RIGHT = RIGHT;
        Print_it(option);
        break;
    case 2:
    case 4:
        if (NUM_OF_SYMBOLS == 0) {
            Error_message(4, 0);
            WHERE_CURSOR = ON_GRID;
            break;
        }
        REDRAW = 1;
        if (View_grid(VIEW_PRINT_AREA) != -1) Print_it(option);
        break;
    case 5:
        if (!printer_described())
            Error_message(40, 0);
        else
            Printer_information();
        break;
    case 6:
        printer_settings();
        break;
    case 7:
        if (NUM_OF_SYMBOLS == 0) {
            Error_message(4, 0);
            WHERE_CURSOR = ON_GRID;
            break;
        }
        Print_pdf_pattern();
        break;
    default:
        break;
    }
}

void print_menu() {
    const int option = Do_menu(17);
    if (option == 0) return;
    print_item(option);
    if (REDRAW) Set_up_pages(0);
    set_mouse(CURSOR_POINTER_ON);
    WHERE_CURSOR = ON_GRID;
}

void zero_view() {
    cursor_x = center_x = mx = 0.0f;
    cursor_y = center_y = my = 0.0f;
}

void information_command() {
    Information_menu();
    if (!REDRAW) return;
    zero_view();
    Set_up_pages(0);
    WHERE_CURSOR = ON_GRID;
}

void help_menu() {
    const int option = Do_menu(8);
    if (option != 0) Help_stuff(option);
}

// ---- F7, F11, F12 ----
void scale_window() {
    if (NUM_OF_SYMBOLS == 0) {
        Error_message(5, 0);
        WHERE_CURSOR = ON_GRID;
        return;
    }
    WHERE_CURSOR = IN_PICTURE_VIEW;
    const int return_code = View_grid(VIEW_SCALE);
    REDRAW = 1;
    WHERE_CURSOR = ON_GRID;
    Set_up_pages(0);
    if (return_code != -1) zero_view();
    set_mouse(CURSOR_SHOW);
}

// F11: the chart is cleared as the edit menu's new empty chart is, and the view goes
// back to the grid's centre.
void clear_chart() {
    New_empty_chart();
    zero_view();
}

void black_and_white() {
    if (MONOCHROME) return;
    BLACK_AND_WHITE = BLACK_AND_WHITE ? 0 : 1;
    if (DOSYMBOLS) REDRAW = 1;
}

bool is_erasing(int key_input) {
    return key_input == KEY_DEL || (key_input >= EV_ERASE_RIGHT && key_input <= EV_ERASE_DOWN);
}

// The drag codes move the cursor one stitch after placing, inside the visible area and
// never panning.
void drag_step(int key_input) {
    const auto step = [](const Way& w) {
        if (short_of_edge(w) && w.cursor != w.visible) w.cursor += w.sign * w.step;
    };
    switch (key_input) {
    case EV_PLACE_RIGHT:
    case EV_ERASE_RIGHT:
        step(right());
        break;
    case EV_PLACE_LEFT:
    case EV_ERASE_LEFT:
        step(left());
        break;
    case EV_PLACE_UP:
    case EV_ERASE_UP:
        step(up());
        break;
    case EV_PLACE_DOWN:
    case EV_ERASE_DOWN:
        step(down());
        break;
    default:
        break;
    }
}

} // namespace

// ---- placing and erasing ----
void Place_or_erase(int key_input) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    const long symbols_before = NUM_OF_SYMBOLS;
    const unsigned char shown_before = DOSYMBOLS;
    const bool erasing = is_erasing(key_input);
    const int hold_symbol = erasing ? 0 : current_symbol;
    set_mouse(CURSOR_TOGGLE);
    float text_x = 0.0f, text_y = 0.0f;
    calc_3d(10.0 * cursor_x + 3.0, 10.0 * cursor_y - 2.0, &text_x, &text_y);
    const int tx = static_cast<int>(text_x), ty = static_cast<int>(text_y);
    DOSYMBOLS = 1;
    const int i = col_of(trunc_pos(cursor_x));
    const int j = row_of(trunc_pos(cursor_y));
    int delete_sym = 0;
    // The cursor never leaves the picture, which lies inside the grid; a stitch outside
    // it is never written.
    if (i >= 0 && i < GRID_COLS && j >= 0 && j < GRID_ROWS) {
        Find_row(j);
        const unsigned char old = this_row[i];
        if (old != 0) {
            setcolor(0);
            outtextxy(tx, ty, symbol_table[old].symbol);
            delete_sym = 1;
        }
        this_row[i] = static_cast<unsigned char>(hold_symbol);
        setcolor(BLACK_AND_WHITE ? 15 : symbol_table[hold_symbol].symbol_color);
        outtextxy(tx, ty, symbol_table[hold_symbol].symbol);
        if (!erasing && delete_sym == 0) ++NUM_OF_SYMBOLS;
        if (erasing) NUM_OF_SYMBOLS -= delete_sym;
        // A held button makes this stitch part of a stroke that ends at its release.
        Record_stitch(i, j, old, static_cast<unsigned char>(hold_symbol), symbols_before,
                      shown_before, LEFT_BUTTON_DOWN != 0 || RIGHT_BUTTON_DOWN != 0);
    }
    set_mouse(CURSOR_TOGGLE);
    drag_step(key_input);
    set_mouse(CURSOR_MOVE);
}

// ---- page up, down, left, right: 10 stitches ----
namespace {

// The cursor moves 10 stitches; the view pans with it when they lead past the visible
// area, unless the pan offset would reach as far as the picture's edge.
void page(const Way& w) {
    if (!short_of_edge(w)) return;
    const float t = within_edge(w, w.cursor, 10);
    const float pan_after = w.pan + w.sign * w.pan_sign * 10 * w.step;
    if (std::abs(trunc_pos(pan_after)) >= std::abs(10 * w.edge)) {
        w.cursor += w.sign * t;
        move_marker();
    } else if (beyond(w, ahead(w, w.cursor, 10), static_cast<float>(w.visible))) {
        pan(w, t);
        redraw();
    } else {
        w.cursor += w.sign * t;
        move_marker();
    }
}

// The cursor is kept from passing the picture's edge.
void hold_within_edge(const Way& w) {
    if (beyond(w, w.cursor, static_cast<float>(w.edge))) w.cursor = static_cast<float>(w.edge);
}

// To the picture's edge: the centre comes to lie one margin short of it. False when the
// cursor is at the edge already.
bool go_to_edge(const Way& w) {
    if (!short_of_edge(w)) return false;
    pan(w, static_cast<float>(std::abs(w.edge - trunc_pos(w.center)) - margin(w.step)));
    hold_within_edge(w);
    redraw();
    return true;
}

// The lower bar's scroll arrows: the view pans 30 stitches, or as far as the edge.
void scroll(const Way& w) {
    if (!short_of_edge(w)) return;
    pan(w, within_edge(w, w.center, 30));
    hold_within_edge(w);
    redraw();
}

} // namespace

void Page_up() {
    page(up());
}
void Page_down() {
    page(down());
}
void Page_left() {
    page(left());
}
void Page_right() {
    page(right());
}

// ---- jumps to the picture's edges ----
void Go_top() {
    go_to_edge(up());
}
void Go_bottom() {
    go_to_edge(down());
}
void Go_far_right() {
    go_to_edge(right());
}
void Go_far_left() {
    if (go_to_edge(left())) center_x = std::max(center_x, static_cast<float>(LEFT));
}

// ---- the lower bar's scroll arrows: 30 stitches ----
void Scroll_up() {
    // Up scrolls only while the picture's top lies above the visible area.
    if (TOP <= max_y_position) return;
    scroll(up());
}
void Scroll_down() {
    scroll(down());
}
void Scroll_right() {
    scroll(right());
}
void Scroll_left() {
    scroll(left());
}

// ---- back to the picture's centre; the cursor keeps its place in the view ----
void Back_to_center() {
    const int cx = trunc_pos(center_x), cy = trunc_pos(center_y);
    const float dx = static_cast<float>(std::abs(CENTER_X - cx));
    const float dy = static_cast<float>(std::abs(CENTER_Y - cy));
    pan(CENTER_X > cx ? right() : left(), dx);
    pan(CENTER_Y > cy ? up() : down(), dy);
    redraw();
    move_marker();
}

// ---- the grid cursor, one stitch at a time ----
namespace {

// A stitch on, short of the picture's edge; at the edge of the visible area the view
// pans instead.
void one_stitch(const Way& w) {
    if (!short_of_edge(w)) return;
    if (w.cursor == w.visible) {
        pan(w, w.step);
        redraw();
    } else {
        w.cursor += w.sign * w.step;
        move_marker();
    }
}

} // namespace

void Cursor_on_grid(int key_input) {
    switch (key_input) {
    case KEY_UP:
    case 'U':
    case 'u':
        one_stitch(up());
        break;
    case KEY_DOWN:
    case 'D':
    case 'd':
        one_stitch(down());
        break;
    case KEY_RIGHT:
    case 'R':
    case 'r':
        one_stitch(right());
        break;
    case KEY_LEFT:
    case 'L':
    case 'l':
        one_stitch(left());
        break;
    case KEY_HOME:
    case 'H':
    case 'h':
        cursor_x = static_cast<float>(std::max(min_x_position, LEFT));
        move_marker();
        break;
    case KEY_END:
    case 'E':
    case 'e':
        cursor_x = static_cast<float>(std::min(max_x_position, RIGHT));
        move_marker();
        break;
    case KEY_ALT_M:
        Menu_y = BOTTOM_ROW;
        Menu_x = 0;
        Set_Menu_options();
        break;
    default:
        break;
    }
}

// ---- the menu-bar marker ----
void Cursor_on_menu(int key_input) {
    const bool upper = Menu_y == 0;
    const int last = upper ? 6 : 8;
    switch (key_input) {
    case KEY_ESC:
    case KEY_ALT_M:
        Reset_Menu_options();
        return;
    case KEY_UP:
    case 'U':
    case 'u':
        if (upper) return;
        Menu_x = std::min(Menu_x, 6);
        Menu_y = 0;
        break;
    case KEY_DOWN:
    case 'D':
    case 'd':
        if (!upper) return;
        Menu_y = BOTTOM_ROW;
        break;
    case KEY_RIGHT:
    case 'R':
    case 'r':
        Menu_x = Menu_x + 1 > last ? 0 : Menu_x + 1;
        break;
    case KEY_LEFT:
    case 'L':
    case 'l':
        Menu_x = Menu_x - 1 < 0 ? last : Menu_x - 1;
        break;
    case KEY_HOME:
    case 'H':
    case 'h':
        Menu_x = 0;
        break;
    case KEY_END:
    case 'E':
    case 'e':
        Menu_x = last;
        break;
    default:
        break;
    }
    Set_Menu_options();
}

// ---- the dispatcher ----
namespace {

// Whether a command first takes the menu-bar marker away: menu and view commands do, the
// function keys and placing and erasing leave it where it is.
enum class Marker { stays, leaves };

struct Command {
    int code;
    Marker marker;
    void (*run)(int key_input);
};

// The program's command vocabulary: every code the dispatcher carries out itself. A new
// command is one more row.
constexpr Command COMMANDS[] = {
    // the upper bar's menus
    {KEY_ALT_F, Marker::leaves, [](int) { file_menu(); }},
    {KEY_ALT_E, Marker::leaves, [](int) { Edit_menu(); }},
    {EV_EDIT_CLICKED, Marker::leaves, [](int) { Edit_menu(); }},
    {KEY_ALT_S, Marker::leaves, [](int) { symbols_menu(); }},
    {KEY_ALT_V, Marker::leaves, [](int) { view_command(); }},
    {KEY_ALT_P, Marker::leaves, [](int) { print_menu(); }},
    {KEY_ALT_I, Marker::leaves, [](int) { information_command(); }},
    {KEY_ALT_H, Marker::leaves, [](int) { help_menu(); }},
    // function keys
    {KEY_F1, Marker::stays, [](int) { Load_symbols(PICTURE_FILE); }},
    {KEY_F2, Marker::stays, [](int) { Load_symbols(CHART_FILE); }},
    {KEY_F3, Marker::stays, [](int) { Save_now(CHART_FILE); }},
    {KEY_F4, Marker::stays, [](int) { Save_now(PICTURE_FILE); }},
    {KEY_F5, Marker::stays, [](int) { change_directory(1); }},
    {KEY_F6, Marker::stays, [](int) { change_directory(2); }},
    {KEY_F7, Marker::stays, [](int) { scale_window(); }},
    {KEY_F9, Marker::stays, [](int) { save_and_end(); }},
    {KEY_F10, Marker::stays, [](int) { quit_pgm(); }},
    {KEY_F11, Marker::stays, [](int) { clear_chart(); }},
    {KEY_F12, Marker::stays, [](int) { black_and_white(); }},
    // the import and the threads of the chart
    {KEY_CTRL_O, Marker::stays, [](int) { Import_picture(); }},
    {KEY_CTRL_T, Marker::stays, [](int) { Threads_of_the_chart(); }},
    // undo and redo
    {KEY_CTRL_Z, Marker::stays, [](int) { Undo_command(); }},
    {KEY_CTRL_Y, Marker::stays, [](int) { Redo_command(); }},
    // placing and erasing
    {KEY_ENTER, Marker::stays, Place_or_erase},
    {KEY_DEL, Marker::stays, Place_or_erase},
    {EV_PLACE_RIGHT, Marker::stays, Place_or_erase},
    {EV_PLACE_LEFT, Marker::stays, Place_or_erase},
    {EV_PLACE_UP, Marker::stays, Place_or_erase},
    {EV_PLACE_DOWN, Marker::stays, Place_or_erase},
    {EV_ERASE_RIGHT, Marker::stays, Place_or_erase},
    {EV_ERASE_LEFT, Marker::stays, Place_or_erase},
    {EV_ERASE_UP, Marker::stays, Place_or_erase},
    {EV_ERASE_DOWN, Marker::stays, Place_or_erase},
    // view navigation
    {KEY_PGUP, Marker::leaves, [](int) { Page_up(); }},
    {KEY_PGDN, Marker::leaves, [](int) { Page_down(); }},
    {KEY_CTRL_L, Marker::leaves, [](int) { Page_left(); }},
    {KEY_CTRL_R, Marker::leaves, [](int) { Page_right(); }},
    {KEY_CTRL_PGUP, Marker::leaves, [](int) { Go_top(); }},
    {KEY_CTRL_PGDN, Marker::leaves, [](int) { Go_bottom(); }},
    {KEY_CTRL_HOME, Marker::leaves, [](int) { Go_far_left(); }},
    {KEY_CTRL_END, Marker::leaves, [](int) { Go_far_right(); }},
    {EV_SCROLL_UP, Marker::leaves, [](int) { Scroll_up(); }},
    {EV_SCROLL_DOWN, Marker::leaves, [](int) { Scroll_down(); }},
    {EV_SCROLL_LEFT, Marker::leaves, [](int) { Scroll_left(); }},
    {EV_SCROLL_RIGHT, Marker::leaves, [](int) { Scroll_right(); }},
    {'C', Marker::leaves, [](int) { Back_to_center(); }},
    {'c', Marker::leaves, [](int) { Back_to_center(); }},
};

const Command* command_for(int code) {
    for (const Command& command : COMMANDS)
        if (command.code == code) return &command;
    return nullptr;
}

} // namespace

void Process_input() {
    REDRAW = 0;
    const int key_input = Get_input();
    // While nothing is waiting the history puts its last change into its lasting form, and
    // a stranded chart's rows are checked against its rules.
    if (key_input == 0) {
        Tidy_history();
        Check_row_rules();
    }
    // The keys of part stitches, backstitch, knots and beads, and those the backstitch
    // mode takes for itself.
    if (Stitch_key(key_input)) return;
    if (const Command* command = command_for(key_input)) {
        if (command->marker == Marker::leaves) leave_menu_bar();
        command->run(key_input);
        return;
    }
    // Everything else goes to what the keys act on now.
    if (WHERE_CURSOR == ON_GRID)
        Cursor_on_grid(key_input);
    else if (WHERE_CURSOR == ON_MENU_BARS)
        Cursor_on_menu(key_input);
}
