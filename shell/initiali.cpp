// Start-up: graphics start, the program-wide settings and their first values, and the
// two configuration files.
#include "shell/initiali.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "edit/infostuf.h"
#include "grid/3dstuff.h"
#include "grid/drawgrid.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "mouse/mousestu.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "shell/data_files.h"
#include "shell/datadir.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/getinput.h"
#include "shell/metrics.h"
#include "shell/printer_desc.h"
#include "shell/quitpgm.h"
#include "shell/view_cursor.h"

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
unsigned char WHERE_CURSOR = ON_GRID;
unsigned char USING_MOUSE = 0;
unsigned char MONOCHROME = 0;
unsigned char MAX_ACTIVE_PAGE = 1;
unsigned char active_page = 0;
unsigned char BLACK_AND_WHITE = 0;
unsigned char DOSYMBOLS = 0;
char file_name[FILE_NAME_SIZE] = "";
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
    // up where they are found for this run.
    std::string dir = files_here[0] != '\0' ? files_here : data_places().data;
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

} // namespace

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

// ---- the settings file, the printer description and the first values ----

namespace {

// The gauge and grid-line defaults as gifcht.cfg gives them.
struct Gauge_defaults {
    float stitches = 10.0f, rows = 10.0f;
    int across = 10, up_down = 10;
};

// gifcht.cfg, "%f,%f,%d,%d". Without the file the built-in defaults hold and nothing is
// said. A field that cannot be read stays 0; a value that the program cannot use (a
// gauge that is 0, negative, unreadable or more than a chart file holds, a grid-line
// spacing below 0 or above 255) falls back to the built-in default with a note on the
// console (read before graphics start, so that the note can be seen).
Gauge_defaults Read_gauge_defaults() {
    Gauge_defaults d;
    std::FILE* file = std::fopen(settings_file_to_read().c_str(), "r");
    if (file == nullptr) return d;
    d = Gauge_defaults{0.0f, 0.0f, 0, 0};
    long long across = 0, up_down = 0;
    std::fscanf(file, "%f,%f,%lld,%lld", &d.stitches, &d.rows, &across, &up_down);
    std::fclose(file);
    const Gauge_defaults built_in;
    if (!usable_gauge(d.stitches)) {
        console_printf("gifcht.cfg: stitches per inch unusable, %.1f taken instead\n",
                       built_in.stitches);
        d.stitches = built_in.stitches;
    }
    if (!usable_gauge(d.rows)) {
        console_printf("gifcht.cfg: rows per inch unusable, %.1f taken instead\n", built_in.rows);
        d.rows = built_in.rows;
    }
    d.across = static_cast<int>(across);
    if (!usable_spacing(across)) {
        console_printf("gifcht.cfg: line spacing across unusable, %d taken instead\n",
                       built_in.across);
        d.across = built_in.across;
    }
    d.up_down = static_cast<int>(up_down);
    if (!usable_spacing(up_down)) {
        console_printf("gifcht.cfg: line spacing up and down unusable, %d taken instead\n",
                       built_in.up_down);
        d.up_down = built_in.up_down;
    }
    return d;
}

// Step 5: the directory of the program's own data files. A root directory is kept
// without its separator so that a joined path has a single one.
void Find_working_directory() {
    working_directory = data_places().data;
    if (working_directory == "/") working_directory.clear();
    files_here = working_directory.c_str();
}

// Steps 8 to 10: the whole grid as the picture, the step sizes from the gauge, the
// extent and the print area in those units, the centre and the finished size. The
// extent is first set for square stitches and then rescaled by the gauge calculation, so
// that start-up and a later change of gauge give the same stitch shape.
void Set_up_picture_extent() {
    Image_height = 480;
    Image_width = 640;
    start_i = start_j = 0;
    end_i = 639;
    end_j = 479;
    Vertical_step_size = Horizontal_step_size = 1;
    TOP = 240;
    BOTTOM = -239;
    LEFT = -320;
    RIGHT = 319;
    Calculate_Gauge();
    PRINT_TOP = TOP;
    PRINT_BOTTOM = BOTTOM;
    PRINT_LEFT = LEFT;
    PRINT_RIGHT = RIGHT;
    center_x = static_cast<float>(CENTER_X);
    center_y = static_cast<float>(CENTER_Y);
}

// Step 12: entry 0 and entries 254, 255 empty; entries 1..253 take the characters 0x21
// to 0xFE and then 0x01 to 0x1F, never the blank, 0x00 or 0xFF, with the colours 1 to
// 14 in turn (all 1 on a monochrome adapter). One progress mark per entry.
void Set_default_symbols() {
    for (symbol_colors& entry : symbol_table)
        entry = {0, ""};
    int c = 0x21;
    int k = 1;
    for (int i = 1; i < 254; ++i) {
        symbol_table[i].symbol_color = k;
        symbol_table[i].symbol[0] = static_cast<char>(c);
        symbol_table[i].symbol[1] = '\0';
        if (!MONOCHROME && ++k > 14) k = 1;
        if (++c == 0xFF) c = 0x01;
        if (c == 0x20) break;
        console_putch('^');
    }
    std::fflush(stdout);
}

// The printer description's numbers that printing can use. A number outside its range
// counts as a field that could not be read and keeps 0, which printing refuses (message
// 46) as it refuses any other description that cannot print. The fields printing does
// not use may hold any int; the command characters use their low byte.
constexpr long long MOST_PINS = 255;           // dots down one graphics line
constexpr long long MOST_DOTS_PER_INCH = 1440; // across (a density) or down the page
constexpr float MOST_INCHES = 1000.0f;         // page width or length

int within(long long value, long long low, long long high) {
    return value >= low && value <= high ? static_cast<int>(value) : 0;
}

int any_int(long long value) {
    return within(value, INT_MIN, INT_MAX);
}

// A width or length in inches; 0 (a continuous page length) is kept.
float inches(float value) {
    return value >= 0.0f && value <= MOST_INCHES ? value : 0.0f;
}

// The progress marks of clearing the grid's bands: one per row, a band's own mark.
void Show_grid_progress() {
    const struct {
        char mark;
        int rows;
    } bands[] = {{'&', 100}, {'!', 100}, {'?', 100}, {'*', 100}, {'$', 40}};
    for (const auto& band : bands)
        for (int k = 0; k < band.rows; ++k)
            console_putch(band.mark);
    std::fflush(stdout);
}

// Reads one quoted text of the printer description's first line as the scan format
// "%c%[^\"]%c" does: an opening character, at least one character that is not a double
// quote, and the closing quote. The text is cut to what the field holds. False, with the
// file left where the scan would stop, when the text is empty or the file ends.
bool Read_quoted(std::FILE* file, unsigned char* field, std::size_t size) {
    if (std::fgetc(file) == EOF) return false;
    int c = std::fgetc(file);
    if (c == EOF) return false;
    if (c == '"') {
        std::ungetc(c, file);
        return false;
    }
    std::size_t n = 0;
    for (; c != EOF && c != '"'; c = std::fgetc(file))
        if (n + 1 < size) field[n++] = static_cast<unsigned char>(c);
    field[n] = '\0';
    return c != EOF;
}

// The literal character of a scan format: consumed when it is next, else left.
bool Read_literal(std::FILE* file, char expected) {
    const int c = std::fgetc(file);
    if (c == expected) return true;
    if (c != EOF) std::ungetc(c, file);
    return false;
}

// Line 1 of gifchtpt.cfg: five quoted texts and eight numbers, separated by commas.
void Read_printer_line_1(std::FILE* file) {
    struct Text {
        unsigned char* field;
        std::size_t size;
    } const texts[] = {{printer_manufacturer, sizeof printer_manufacturer},
                       {printer_model, sizeof printer_model},
                       {printer_type, sizeof printer_type},
                       {direction, sizeof direction},
                       {colors, sizeof colors}};
    for (const Text& t : texts)
        if (!Read_quoted(file, t.field, t.size) || !Read_literal(file, ',')) return;
    long long code_set = 0, pin_count = 0, color_count = 0, per_inch = 0, flags = 0, test = 0;
    float width = 0.0f, height = 0.0f;
    std::fscanf(file, "%lld,%lld,%lld,%f,%f,%lld,%lld,%lld\n", &code_set, &pin_count, &color_count,
                &width, &height, &per_inch, &flags, &test);
    Code_set = any_int(code_set);
    pins = within(pin_count, 1, MOST_PINS);
    num_colors = any_int(color_count);
    page_width = inches(width);
    page_height = inches(height);
    pins_per_inch = within(per_inch, 1, MOST_DOTS_PER_INCH);
    Bit_flags = any_int(flags);
    tests = any_int(test);
}

// Lines 2 to 4 of gifchtpt.cfg: three numbers each, every one within low..high.
void Read_printer_triple(std::FILE* file, int (&into)[3], long long low, long long high) {
    long long v[3] = {0, 0, 0};
    std::fscanf(file, "%lld,%lld,%lld\n", &v[0], &v[1], &v[2]);
    for (int k = 0; k < 3; ++k)
        into[k] = within(v[k], low, high);
}

// Step 19: the printer description. Without the file This_Density is -9, meaning no
// printer is described; fields that cannot be read keep 0. The scan stops for good at
// the first field that does not fit its format, as one stream of scans does.
void Read_printer_description() {
    std::memset(printer_manufacturer, 0, sizeof printer_manufacturer);
    std::memset(printer_model, 0, sizeof printer_model);
    std::memset(printer_type, 0, sizeof printer_type);
    std::memset(direction, 0, sizeof direction);
    std::memset(colors, 0, sizeof colors);
    Code_set = pins = num_colors = pins_per_inch = Bit_flags = tests = 0;
    page_width = page_height = 0.0f;
    for (int k = 0; k < 3; ++k)
        commands[k] = Print_speeds[k] = Print_densities[k] = 0;
    std::FILE* file = std::fopen(data_file_path("gifchtpt.cfg").c_str(), "r");
    if (file == nullptr) {
        This_Density = -9;
        return;
    }
    Read_printer_line_1(file);
    Read_printer_triple(file, commands, INT_MIN, INT_MAX);
    Read_printer_triple(file, Print_speeds, INT_MIN, INT_MAX);
    Read_printer_triple(file, Print_densities, 0, MOST_DOTS_PER_INCH);
    long long density = 0;
    std::fscanf(file, "%lld", &density);
    // A choice that is not one of the three is no printer described, as -9 says.
    This_Density = density >= 0 && density <= 2 ? static_cast<int>(density) : -9;
    std::fclose(file);
}

// Step 14: white background and black lines (entries 0 and 15 exchanged), two greys,
// left and top text, a cleared page 0 on view.
void Set_up_screen() {
    if (!MONOCHROME) {
        setpalette(0, 63);
        setpalette(15, 0);
        setpalette(7, 38);
        setpalette(8, 11);
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(15);
    cleardevice();
    setactivepage(0);
    setvisualpage(0);
}

} // namespace

void initialize(int mouse_vert, int mouse_horz, unsigned char LEFTIE,
                unsigned char GRAPHICS_OVERRIDE) {
    const Gauge_defaults defaults = Read_gauge_defaults();

    Start_graphics(GRAPHICS_OVERRIDE);
    Measure_text_and_screen();

    Find_working_directory();
    center_x = center_y = cursor_x = cursor_y = 0.0f;
    min_x_position = -3200;
    max_x_position = 3190;
    min_y_position = -2400;
    max_y_position = 2410;
    REDRAW = 0;

    Stitchs_per_inch_DEFAULT = defaults.stitches;
    Rows_per_inch_DEFAULT = defaults.rows;
    Dash_line_across_DEFAULT = defaults.across;
    Dash_line_up_down_DEFAULT = defaults.up_down;
    Stitchs_per_inch = Stitchs_per_inch_DEFAULT;
    Rows_per_inch = Rows_per_inch_DEFAULT;
    Dash_line_across = Dash_line_across_DEFAULT;
    Dash_line_up_down = Dash_line_up_down_DEFAULT;
    Set_up_picture_extent();

    USING_MOUSE = 0;
    file_name[0] = '\0';
    BLACK_AND_WHITE = 0;
    Menu_x = 0;
    BOTTOM_ROW = text_2_height - 1;
    Menu_y = BOTTOM_ROW;

    Set_default_symbols();

    DOSYMBOLS = 0;
    current_symbol = 1;
    active_page = 0;
    clear_whole_grid(0);
    Show_grid_progress();
    initialize_3d_stuff();

    Set_up_screen();
    Initialize_menus();

    mouse_status(LEFTIE, mouse_vert, mouse_horz);
    set_mouse(CURSOR_BUILD);
    current_symbol = 1;

    // The menu-bar items, the picture view's option labels, the scale window's ratio
    // places and the arrow items; a missing headers.hdr is reported by the first header
    // drawing below. The bitmap font is selected afterwards.
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    Compute_menu_positions();
    Read_printer_description();
    scale_rows_down = scale_rows_up = scale_cols_down = scale_cols_up = 2;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

    WHERE_CURSOR = ON_GRID;
    Set_up_pages(0);
    Draw_grid();
}
