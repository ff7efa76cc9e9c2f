// Start-up: graphics start, the program-wide settings and their first values, and the
// two configuration files (gifcht.cfg for the gauge defaults, gifchtpt.cfg for the
// printer description).
#pragma once

#include <string>

// ---- gauge and grid-line marking ----
extern float Stitchs_per_inch_DEFAULT, Rows_per_inch_DEFAULT;
extern int Dash_line_across_DEFAULT, Dash_line_up_down_DEFAULT;
extern float Stitchs_per_inch, Rows_per_inch;
extern int Dash_line_across, Dash_line_up_down;
extern float Inches_wide, Inches_high;

// ---- print area (positions) ----
extern int PRINT_TOP, PRINT_BOTTOM, PRINT_LEFT, PRINT_RIGHT;

// ---- view and cursor ----
extern float center_x, center_y, cursor_x, cursor_y;
extern float mx, my; // pan offsets in world units
extern int min_x_position, max_x_position, min_y_position, max_y_position;

// ---- program state flags ----
extern unsigned char REDRAW;
// What the keys act on now.
enum Where_cursor : unsigned char {
    ON_GRID = 1,         // the grid cursor
    ON_MENU_BARS = 2,    // the menu-bar marker
    IN_PICTURE_VIEW = 3, // a window of the picture view is running
    IN_BOX_MENU = 4,     // a box menu is running
};
extern unsigned char WHERE_CURSOR; // a Where_cursor
// Where the keys act when a box menu or display that began at place ends: where they did,
// except that the menu bars give the input back to the grid.
inline unsigned char place_after_window(unsigned char place) {
    return place == ON_MENU_BARS ? static_cast<unsigned char>(ON_GRID) : place;
}
extern unsigned char USING_MOUSE;
extern unsigned char MONOCHROME;
extern unsigned char MAX_ACTIVE_PAGE;
extern unsigned char active_page;
extern unsigned char BLACK_AND_WHITE;
extern unsigned char DOSYMBOLS;
// The loaded file's name: a whole name of this system (the status line shows its start).
constexpr int FILE_NAME_SIZE = 256;
extern char file_name[FILE_NAME_SIZE];
extern int Menu_x, Menu_y, BOTTOM_ROW;
extern int scale_rows_down, scale_rows_up, scale_cols_down, scale_cols_up;

// ---- text and screen metrics ----
extern unsigned char text_0_height, text_0_width, text_2_height, text_2_width;
extern int max_x_screen, max_y_screen, X_MAX, Y_MAX;

// ---- the program's own directory ----
extern std::string working_directory;
extern const char* files_here;
// files_here + separator + name: where the program's own data files are found.
std::string data_file_path(const char* name);

// ---- printer description ----
extern unsigned char printer_manufacturer[20], printer_model[20];
extern unsigned char printer_type[3], direction[3], colors[4];
extern int Code_set, num_colors, pins, pins_per_inch, Bit_flags, tests;
extern float page_width, page_height;
extern int commands[3], Print_speeds[3], Print_densities[3];
extern int This_Density;

// ---- the shared text buffer ----
extern char banner[100];

// ---- operations ----
// Runs the whole start-up sequence; returns when the chart has been drawn once.
void initialize(int mouse_vert, int mouse_horz, unsigned char LEFTIE,
                unsigned char GRAPHICS_OVERRIDE);
// Step 4 of start-up: the sizes of "A" in the two text styles, and the screen's.
void Measure_text_and_screen();
// Writes the report of start-up error num and ends the program.
[[noreturn]] void Start_up_error(int num, int graphics_num);
