// The edit menu: whole-chart operations (new chart, erase, replace and fill a symbol,
// grow, delete beyond the cursor, insert and remove rows and columns, the colour
// dialogs and the black-and-white switch) and the steps they are made of.
#pragma once

// ---- the menu ----
// Shows the edit menu and runs the chosen operation.
void Edit_menu();
// An empty chart over the whole grid, without a file name (the menu's first choice):
// the grid cleared, the extent and size of the whole grid, symbols off, the gauge
// recomputed and the status line redrawn. The view is left where it is.
void New_empty_chart();

// ---- steps of the operations (positions as in the grid store; all ints) ----
// Clears every row (1 above, 2 below) or column (3 right, 4 left) from position index
// to the chart's edge on that side, shrinking the chart by each one cleared.
void Delete_this_section(int which_one, int index);
// Sets all 640 stitches of the grid row at vertical position k to 0.
void Clear_this_row(int k);
// Sets all 480 stitches of the grid column at horizontal position k to 0.
void Clear_this_col(int k);
// Inside the chart, every stitch equal to this_one becomes by_this_one; NUM_OF_SYMBOLS
// follows the stitches that become empty or stop being empty.
void Replace_symbol(int this_one, int by_this_one);
// Moves the chart's columns (1..4) or rows (7..10) one step around the cursor.
void Shift_it(int shift_this);
// Copies grid column (shift_what 5) or row (6) from_here into to_here, inside the chart.
void Shift_now(int from_here, int to_here, int shift_what, int out_pos);
// Lets the user move the cursor inside the chart until Enter or a left click.
void Pause_and_wait();
// Writes the cursor-positioning prompt into the status line.
void Change_Prompts();
