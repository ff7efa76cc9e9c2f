// The check of a stranded chart: the rows that break the rules its pattern settings keep
// (colours in a row, the longest run), counted again after every change and shown on the
// status line, and the Edit menu's jump to the next of them. A chart without stranded
// colourwork shows nothing and the Edit menu is as it always was.
#pragma once

// ---- the check ----
// Counts the rows over the rules again when the chart changed since the last count, and
// redraws the status line when the number it shows changes. Called while the program
// waits for a key.
void Check_row_rules();
// The rows over the rules at the last count; 0 for a chart that is not stranded.
int Rows_over_rules();
// "ROWS OVER THE RULES: n" at the right end of the status line of the active page, in the
// small font, when n is not 0, over the end of a directory name so long that it reaches
// there (text_end, where the line's text ends). The status line's drawing calls it.
void Draw_rules_status(int text_end);

// ---- the Edit menu ----
// As the Edit menu is loaded with its other rows (0 the CANCEL row): the row after them
// for NEXT ROW OVER THE RULES when the chart is stranded and the list has room for it
// before limit, else 0.
int Place_rules_menu_row(int rows, int limit);
// The row the Edit menu was last loaded with it in, or 0.
int Rules_menu_row();
// That row's text.
const char* Rules_menu_item();
// Moves the grid cursor to the next row over the rules, in the order the chart's rows are
// numbered (up from the cursor in a knitting chart, down in a cross-stitch one), round
// from the last to the first; the view follows when the row lies outside it. A short beep
// when no row breaks the rules.
void Next_row_over_rules();
