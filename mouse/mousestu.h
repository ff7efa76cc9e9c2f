// The mouse: the driver's counters turned into the keyboard's event codes, the grid
// cursor's cross picture, the menu-bar marker and the picture view's option marker.
#pragma once

#include <vector>

// ---- settings from the command line ----
extern unsigned char LEFTIE_MOUSE;             // buttons swap their meaning
extern int mouse_movement_x, mouse_movement_y; // sensitivity factors

// ---- poll state ----
extern int x_move, y_move; // motion in mickeys accumulated since the last step
extern int HIT_LEFT_BUTTON, HIT_RIGHT_BUTTON;
extern int LEFT_BUTTON_DOWN, RIGHT_BUTTON_DOWN;
extern int mouse_flags_up; // non-zero while one of the four button flags above is set

// ---- grid cursor picture ----
extern std::vector<unsigned char> cursor_here; // empty until set_mouse(CURSOR_BUILD)
extern int prev_x_cursor, prev_y_cursor;

// ---- menu-bar marker ----
extern std::vector<unsigned char> menu_marker;
extern int prev_x_menu, prev_y_menu;

// ---- operations ----
// Resets the driver, stores the button and sensitivity settings and builds the menu
// marker picture; clears the screen.
void mouse_status(int LEFTIE, int mouse_vert, int mouse_horz);
// What set_mouse does with the grid cursor's cross.
enum Set_mouse_mode : int {
    CURSOR_MOVE = 1,       // to the cursor position
    CURSOR_TOGGLE = 2,     // take away (again: put back)
    CURSOR_BUILD = 3,      // build the picture
    CURSOR_POINTER_ON = 4, // put the driver's position on the cursor
    CURSOR_SHOW = 5,       // show at the cursor position
};
void set_mouse(int RESET_CURSOR);
// Gives back the grid cursor picture.
void Undo_cursor_here();
// One poll of the driver: an event code, 0 for nothing, -1 when the cursor has just
// moved from the grid onto the lower menu bar.
int Check_mouse();
// Whether the motion gathered in x_move and y_move is enough for a step where the cursor
// is now, so that the next poll moves it even if the mouse does not move again.
bool Mouse_step_due();

// Shows the menu-bar marker on item (Menu_x, Menu_y); from the grid it enters the bars.
void Set_Menu_options();
// Takes the marker away and gives the input back to the grid.
void Reset_Menu_options();
// Moves the option-line marker of the picture view; prev_option -9 means none shown.
void Set_Scale_options(int this_option, int prev_option);

// ---- hot zones ----
// Index of the rightmost lower-bar item whose left column is at or left of pixel x.
int Lower_bar_item_at(int x);
// The code of the item under the menu-bar marker: the hot key's code, with edit_code in
// place of the Edit item's (274 for Enter, 412 for a click); 13 when no item matches.
int Marked_item_code(int edit_code);
