// The picture view: the chart shown small on the tall canvas with its option line, the
// movable box and the print area, and the scale and resize windows.
#pragma once

#include "platform/event_codes.h"

// ---- view state ----
extern unsigned int scroll_amount; // display start in bytes of video memory
extern int visible_top, visible_bottom;
extern int start_drawing_i, end_drawing_i, start_drawing_j, end_drawing_j;
extern unsigned int scu, scd, sru, srd; // scale factors: columns up/down, rows up/down

// ---- the canvas ----
constexpr int CANVAS_LAST_ROW = 699;         // the last row of the two pages
constexpr int VIDEO_LAST_ROW = 818;          // the last row that video memory holds
constexpr unsigned int SCROLL_STEP = 800;    // ten rows of 80 bytes
constexpr unsigned int SCROLL_LIMIT = 30500; // Page Down scrolls while below this
constexpr int XOR_COLOR = 0x80;              // colour bit that plots by exclusive-or

// ---- the keys of the picture view ----
namespace view_keys {
inline bool cancels(int key) {
    return key == KEY_ESC || key == KEY_DEL;
}
inline bool goes_left(int key) {
    return key == KEY_CTRL_L || key == KEY_LEFT || key == KEY_CTRL_HOME;
}
inline bool goes_right(int key) {
    return key == KEY_CTRL_R || key == KEY_RIGHT || key == KEY_CTRL_END;
}
inline bool goes_up(int key) {
    return key == KEY_UP || key == KEY_PGUP || key == KEY_CTRL_PGUP;
}
inline bool goes_down(int key) {
    return key == KEY_DOWN || key == KEY_PGDN || key == KEY_CTRL_PGDN;
}
} // namespace view_keys

// ---- the drawing window ----
struct Drawing_window {
    int start_i, end_i, start_j, end_j;
    bool operator==(const Drawing_window&) const = default;
};
Drawing_window current_window();
void set_window(const Drawing_window& window);
// visible_top and visible_bottom back to the canvas rows on view at display start 0.
void reset_visible_rows();

// What the picture view is run for. The option numbers of its windows count on from
// these values.
enum View_purpose : int {
    VIEW_FIND_AND_GO = 10,
    VIEW_PRINT_AREA = 20,
    VIEW_SCALE = 30,
    VIEW_RESIZE = 40,
};
// Which size a resize sets.
enum Resize_what : int { RESIZE_WIDTH = 101, RESIZE_HEIGHT = 102 };

// ---- operations ----
// Runs the picture view for one of the purposes above (a resize with what RESIZE_WIDTH
// or RESIZE_HEIGHT and the new size). Returns 2 when left
// normally and -1 when the user interrupted a drawing of the canvas.
int View_grid(int for_what, int what = 0, int new_size = 0);
// Clears the canvas, draws the option line of mode and the drawing window with the
// resize pattern what_to_do (16/32 add/drop rows, 64/128 add/drop columns) of the
// divisors now and now_2. 0 when done, -1 when Esc or Delete stopped it.
int Show_new_size(int what_to_do, int now, int now_2, int mode);
// Moves the drawing window (0/1 right from column start_here, 2 left up to it, 3 down
// from row start_here, 4 up to it, 5 first placement). 1 when the window is already at
// that end of the picture; 0 or the redraw's result otherwise.
int Calculate_new_drawing(int which_way, int start_here, int for_what);
// Lets the user scroll the canvas and the drawing window until Enter, Esc or Delete,
// then goes back to the window it started from. 0, or -1 when a redraw was stopped.
int Scroll_image(int do_what, int when, int when_2, int for_what);
// Shows the canvas from display start scroll_amount on.
void Scroll_memory();
// One canvas pixel on page 0 (bit 7 of color: exclusive-or).
void Plot_point(int x, int y, int color);
