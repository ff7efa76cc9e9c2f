// The command dispatcher with the program's command vocabulary, the grid cursor, the
// menu-bar marker's moves and the view navigation commands.
#pragma once

// ---- dispatcher ----
// Clears REDRAW, takes at most one event from Get_input and carries out its command.
void Process_input();

// ---- cursor handlers: codes the dispatcher's own table does not hold ----
// Moves the grid cursor one stitch (arrows and their letters), to the visible edges
// (Home, End), or onto the lower menu bar (Alt-M).
void Cursor_on_grid(int key_input);
// Moves the menu-bar marker between items and bars; Esc and Alt-M leave the bars.
void Cursor_on_menu(int key_input);

// ---- placing and erasing at the cursor (Enter, Del and the drag codes) ----
void Place_or_erase(int key_input);

// ---- view navigation: each redraws (REDRAW = 1) when the view moved, otherwise moves
// only the cursor marker ----
void Page_up();      // PgUp, 10 stitches
void Page_down();    // PgDn
void Page_left();    // Ctrl-L
void Page_right();   // Ctrl-R
void Go_top();       // Ctrl-PgUp
void Go_bottom();    // Ctrl-PgDn
void Go_far_left();  // Ctrl-Home
void Go_far_right(); // Ctrl-End
void Scroll_up();    // lower bar arrows, 30 stitches
void Scroll_down();
void Scroll_left();
void Scroll_right();
void Back_to_center(); // C, c and the Center item
