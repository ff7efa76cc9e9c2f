// Start-up: graphics start, the program-wide settings and their first values, and the
// two configuration files.
#include "shell/initiali.h"

#include <cstdio>
#include <cstring>

#include "menus/help.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "shell/quitpgm.h"

// ---- gauge and grid-line marking ----
float Stitchs_per_inch_DEFAULT = 10.0f, Rows_per_inch_DEFAULT = 10.0f;
int Dash_line_across_DEFAULT = 10, Dash_line_up_down_DEFAULT = 10;
float Stitchs_per_inch = 10.0f, Rows_per_inch = 10.0f;
int Dash_line_across = 10, Dash_line_up_down = 10;
float Inches_wide = 64.0f, Inches_high = 48.0f;

// ---- print area ----
int PRINT_TOP = 240, PRINT_BOTTOM = -239, PRINT_LEFT = -320, PRINT_RIGHT = 319;

// ---- view and cursor ----
float center_x = 0.0f, center_y = 0.0f, cursor_x = 0.0f, cursor_y = 0.0f;
float mx = 0.0f, my = 0.0f;
int min_x_position = -3200, max_x_position = 3190, min_y_position = -2400, max_y_position = 2410;

// ---- program state flags ----
unsigned char REDRAW = 0;
unsigned char WHERE_CURSOR = 1;
unsigned char USING_MOUSE = 0;
unsigned char MONOCHROME = 0;
unsigned char MAX_ACTIVE_PAGE = 1;
unsigned char active_page = 0;
unsigned char BLACK_AND_WHITE = 0;
unsigned char DOSYMBOLS = 0;
char file_name[13] = "";
int Menu_x = 0, Menu_y = 0, BOTTOM_ROW = 0;
int scale_rows_down = 2, scale_rows_up = 2, scale_cols_down = 2, scale_cols_up = 2;

// ---- text and screen metrics ----
unsigned char text_0_height = 8, text_0_width = 8, text_2_height = 8, text_2_width = 6;
int max_x_screen = 639, max_y_screen = 349, X_MAX = 640, Y_MAX = 339;

// ---- the program's own directory ----
std::string working_directory;
const char* files_here = "";

// ---- printer description ----
unsigned char printer_manufacturer[20], printer_model[20];
unsigned char printer_type[3], direction[3], colors[4];
int Code_set, num_colors, pins, pins_per_inch, Bit_flags, tests;
float page_width, page_height;
int commands[3], Print_speeds[3], Print_densities[3];
int This_Density = -9;

char banner[100];

std::string data_file_path(const char* name) {
    // Before the start-up sequence has stored the directory, the data files are looked
    // up where the platform says the program's home is.
    std::string dir = files_here[0] != '\0' || !working_directory.empty()
                          ? std::string(files_here)
                          : std::string(platform_home_directory());
    if (dir == "/") dir.clear();
    return dir + "/" + name;
}

namespace {

// Reads the next '$'-terminated piece of a text file into banner (at most 99
// characters; a longer piece is cut). False at the end of the file.
bool Read_piece(std::FILE* file) {
    int n = 0;
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '$') break;
        if (n < 99) banner[n++] = static_cast<char>(c);
    }
    banner[n] = '\0';
    return any;
}

// The adapter menu of graphics.mde, answered with the keys 0 to 3.
void Ask_for_adapter(int* driver, int* mode) {
    clrscr();
    std::FILE* menu = std::fopen(data_file_path("graphics.mde").c_str(), "r");
    if (menu == nullptr) {
        console_write("\n graphics.mde cannot be opened.\n");
        Error_message(45, 1);
        quit_pgm();
    }
    while (Read_piece(menu)) {
        console_write("\n ");
        console_write(banner);
    }
    std::fclose(menu);
    for (;;) {
        int key = getch();
        console_putch(key);
        switch (key) {
        case '0':
            clrscr();
            platform_exit(0);
        case '1':
            *driver = EGA;
            *mode = EGAHI;
            MONOCHROME = 0;
            MAX_ACTIVE_PAGE = 1;
            return;
        case '2':
            *driver = CGA;
            *mode = CGAHI;
            MONOCHROME = 1;
            MAX_ACTIVE_PAGE = 0;
            return;
        case '3':
            *driver = EGAMONO;
            *mode = 0;
            MONOCHROME = 1;
            MAX_ACTIVE_PAGE = 0;
            return;
        default:
            // Take the echoed character back off the screen.
            gotoxy(wherex() - 1, wherey());
            console_putch(' ');
            gotoxy(wherex() - 1, wherey());
            break;
        }
    }
}

// Steps 1 to 3 of start-up: detect the adapter, register the small font, choose the
// driver and mode (or let the user choose) and start graphics.
void Start_graphics(unsigned char GRAPHICS_OVERRIDE) {
    int driver = DETECT, mode = 0;
    detectgraph(&driver, &mode);
    if (driver < 0) Start_up_error(0, 0);
    if (registerbgifont(SMALL_FONT) < 0) Start_up_error(1, 0);
    if (GRAPHICS_OVERRIDE) driver = -1;
    switch (driver) {
    case CGA:
        driver = CGA;
        mode = CGAHI;
        MONOCHROME = 1;
        MAX_ACTIVE_PAGE = 0;
        break;
    case EGA:
    case VGA:
        driver = EGA;
        mode = EGAHI;
        MONOCHROME = 0;
        MAX_ACTIVE_PAGE = 1;
        break;
    case EGAMONO:
        MONOCHROME = 1;
        MAX_ACTIVE_PAGE = 0;
        break;
    default:
        Ask_for_adapter(&driver, &mode);
        break;
    }
    initgraph(&driver, &mode, "");
    int graphics_error = graphresult();
    if (graphics_error < 0) Start_up_error(3, graphics_error);
}

// Step 4: the two text styles and the screen.
void Measure_text_and_screen() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    text_0_height = static_cast<unsigned char>(textheight("A"));
    text_0_width = static_cast<unsigned char>(textwidth("A"));
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    text_2_height = static_cast<unsigned char>(textheight("A"));
    text_2_width = static_cast<unsigned char>(textwidth("A"));
    max_x_screen = getmaxx();
    max_y_screen = getmaxy();
    X_MAX = max_x_screen + 1;
    Y_MAX = max_y_screen - text_0_height - 2;
}

} // namespace

void Start_up_error(int num, int graphics_num) {
    std::FILE* pieces = std::fopen(data_file_path("startup.err").c_str(), "r");
    if (pieces == nullptr) {
        console_write("COULD NOT FIND GRAPHICS ERROR FILE");
        console_write("BIG TIME PROBLEM, PROGRAM WILL TERMINATE");
        getch();
        if (graphics_started()) cleardevice();
        platform_exit(0);
    }
    banner[0] = '\0';
    int read = 0;
    for (; read < num; ++read)
        Read_piece(pieces);
    console_write(banner);
    console_write(" ");
    if (graphics_num != 0) console_write(grapherrormsg(graphics_num));
    for (; read < 3; ++read)
        Read_piece(pieces);
    console_write("\n ");
    console_write(banner);
    Read_piece(pieces);
    console_write("\n ");
    console_write(banner);
    std::fclose(pieces);
    getch();
    quit_pgm();
}

void initialize(int mouse_vert, int mouse_horz, unsigned char LEFTIE,
                unsigned char GRAPHICS_OVERRIDE) {
    (void)mouse_vert;
    (void)mouse_horz;
    (void)LEFTIE;
    Start_graphics(GRAPHICS_OVERRIDE);
    Measure_text_and_screen();
}
