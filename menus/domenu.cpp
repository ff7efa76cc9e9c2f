// Box menus: loading the menu files, the value columns, the symbol menu, drawing the box
// and its rows, and the key loop that moves the highlight bar.
//
// Every coordinate here is relative to the viewport in force when the menu opens (the
// grid area in the grid view), so a menu sits in the top-left corner of the area it is
// opened over and puts back exactly what it covered.
#include "menus/domenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "edit/rowrules.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "menus/help.h"
#include "menus/textfile.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "platform/stand_in.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/getinput.h"
#include "shell/initiali.h"
#include "shell/metrics.h"
#include "shell/printer_desc.h"

// The one save buffer of save_screen_area and restore_screen_area: a second save overwrites the
// first, so saves do not nest.
std::vector<unsigned char> Restore;
// Holds the bar as a getimage picture, which carries its own width and height, so the buffer may
// be larger than the current bar needs.
std::vector<unsigned char> highlight_bar;

// The character cell of the open menu. Do_menu sets it before Draw_menu_box, which sizes the box
// from it.
int menu_text_wide = 0, menu_text_height = 0;
uint8_t menulen = 0;
// Rows in the open list, at most 255 because it is a byte; box_select takes its count from here.
uint8_t menucount = 0;

int WIDTH = 0, HEIGHT = 0;
float SPI = 0.0f, RPI = 0.0f;
// MENU rows point straight into these buffers, so they must outlive the menu. Several menus share
// them, and filling one menu's column changes what another's rows would show. The sizes leave four
// digits here, six characters in the float buffers and three digits in the dash buffers.
char info_width[5], info_height[5];
char info_spi[7], info_rpi[7];
char info_inches_wide[7], info_inches_high[7];
char info_dash_across[4], info_dash_up_down[4];

namespace {

// ---- keys of the box menus ----

constexpr int BOX_LEFT = 10, BOX_TOP = 10;
constexpr int ROWS_ON_SCREEN = 16;
// Caps the frame width in characters; the text of a longer row runs on past the frame, which
// box_extent allows for.
constexpr int LONGEST_MEASURED_ROW = 35;
constexpr int BAR_COLOR_EGA = 4;         // red
constexpr int BAR_GROUND_COLOR_EGA = 59; // light cyan

// Where the saved screen area came from.
int restore_left = 0, restore_top = 0;
// Set by the first save and not cleared by a restore, so the same area can be put back more than
// once.
bool restore_valid = false;

// The palette when the bar was prepared; entries 4 and 11 go back at the end.
palettetype sv_palette;
// Whether the rows of the menu on screen are drawn in the bitmap font.
bool menu_in_bitmap_font = false;

// The lists that Do_menu shows.
MENU symbol_list[SYMBOL_MENU_ROWS + 1];
// The symbol each row of the symbol menu stands for, and the thread numbers it shows.
int symbol_of_row[SYMBOL_MENU_ROWS];
std::string thread_numbers[SYMBOL_MENU_ROWS];
// Its rows point into prompt_char, so the next Load_menu replaces the texts of the one before.
MENU menu_list[MENU_LIST_ROWS];
menu_item_block prompt_char;

const char* const CANCEL_ROW = "CANCEL";

// In these menus row 0 is the file's first item instead of CANCEL, which is why their value
// columns start at row 0. Menu 9 still goes through box_select, where 0 then stands for its first
// item as well as for Esc.
bool is_cancel_free(int which_menu) {
    return which_menu == 6 || which_menu == 9 || which_menu == 12;
}

void select_small_font() {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
}
void select_bitmap_font() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}
void select_menu_font() {
    if (menu_in_bitmap_font)
        select_bitmap_font();
    else
        select_small_font();
}

// Counts characters, not dots. Both pointers must be non-null, so a row without a value carries ""
// as its info.
int row_length(const MENU& row) {
    return static_cast<int>(std::strlen(row.prompt) + std::strlen(row.info));
}

int count_rows(const MENU* list) {
    int n = 0;
    while (list[n].prompt != nullptr)
        ++n;
    return n;
}

// The whole value written in base 10 into a buffer of N bytes; a number too long for
// the buffer keeps its leading digits.
template <std::size_t N> void put_decimal(char (&buffer)[N], long value) {
    // With the five bytes of info_width, 12345 becomes "1234"; a minus sign takes one of the
    // places too.
    const std::string digits = std::to_string(value);
    const std::size_t n = std::min(digits.size(), N - 1);
    std::memcpy(buffer, digits.data(), n);
    buffer[n] = '\0';
}

// ---- value columns ----

void fill_information_values(MENU* list, int rows) {
    put_decimal(info_width, Image_width);
    put_decimal(info_height, Image_height);
    Convert_float(info_spi, Stitchs_per_inch);
    Convert_float(info_rpi, Rows_per_inch);
    Convert_float(info_inches_wide, Inches_wide);
    Convert_float(info_inches_high, Inches_high);
    put_decimal(info_dash_across, Dash_line_across);
    put_decimal(info_dash_up_down, Dash_line_up_down);
    const char* values[] = {info_width,       info_height,      info_spi,
                            info_rpi,         info_inches_wide, info_inches_high,
                            info_dash_across, info_dash_up_down};
    // Row 0 is CANCEL, so row k takes value k - 1. The test against rows keeps a short menu file
    // from having values written past its last row.
    for (int k = 1; k <= 8 && k < rows; ++k)
        list[k].info = values[k - 1];
}

void fill_printer_values(MENU* list, int rows) {
    Convert_float(info_inches_wide, page_width);
    const char* height = "CONTINUOUS";
    // A page height of 0 or less stands for continuous paper.
    if (page_height > 0.0f) {
        Convert_float(info_inches_high, page_height);
        height = info_inches_high;
    }
    // An index outside 0 to 2 would read past the density tables; it gives density 0 instead,
    // hence 0 squares and "NORMAL".
    const bool described = This_Density >= 0 && This_Density <= 2;
    const int density = described ? Print_densities[This_Density] : 0;
    // A printed chart square is 9 printer dots wide.
    put_decimal(info_dash_across, static_cast<long>(density * page_width / 9.0));
    const char* speed = described && Print_speeds[This_Density] == 0 ? "DOUBLE" : "NORMAL";
    const char* values[] = {reinterpret_cast<const char*>(printer_manufacturer),
                            reinterpret_cast<const char*>(printer_model),
                            info_inches_wide,
                            height,
                            info_dash_across,
                            speed};
    for (int k = 0; k <= 5 && k < rows; ++k)
        list[k].info = values[k];
}

void fill_gauge_values(MENU* list, int rows) {
    put_decimal(info_width, WIDTH);
    Convert_float(info_inches_wide, SPI);
    // Row 0 is CANCEL here, so the two values go to rows 1 and 2.
    if (rows > 1) list[1].info = info_width;
    if (rows > 2) list[2].info = info_inches_wide;
}

void fill_scale_values(MENU* list, int rows) {
    put_decimal(info_width, WIDTH);
    put_decimal(info_height, HEIGHT);
    Convert_float(info_inches_wide, SPI);
    Convert_float(info_inches_high, RPI);
    const char* values[] = {info_width, info_height, info_inches_wide, info_inches_high};
    for (int k = 0; k <= 3 && k < rows; ++k)
        list[k].info = values[k];
}

void fill_value_column(int which_menu, MENU* list) {
    const int rows = count_rows(list);
    switch (which_menu) {
    case 4:
        fill_information_values(list, rows);
        break;
    case 6:
        fill_printer_values(list, rows);
        break;
    case 10:
    case 11:
        fill_gauge_values(list, rows);
        break;
    case 12:
        fill_scale_values(list, rows);
        break;
    default:
        break;
    }
}

// The Edit menu's own texts: the symbol-colour switch in row 12, and on a monochrome
// screen only rows 0 to 9, the colour rows left out, then the threads of the chart (row
// 13, shown as row 10: the menu's caller takes 10 as 13 there).
void adjust_edit_menu(MENU* list) {
    const int rows = count_rows(list);
    if (rows > 12)
        list[12].prompt = BLACK_AND_WHITE ? "COLOR SYMBOLS   F12" : "BLACK SYMBOLS   F12";
    if (MONOCHROME && rows > 10) {
        list[10] = rows > 13 ? list[13] : MENU{nullptr, 0, ""};
        list[11] = MENU{nullptr, 0, ""};
    }
    // A stranded chart's jump to its next row over the rules, last.
    if (const int rules_row = Place_rules_menu_row(count_rows(list), MENU_LIST_ROWS)) {
        list[rules_row] = MENU{Rules_menu_item(), 0, ""};
        list[rules_row + 1] = MENU{nullptr, 0, ""};
    }
}

// ---- the box ----

// The rectangle the open box covers, including rows that run past its frame.
struct Box_extent {
    int right, bottom;
};

// Gives the larger of the frame and the rows' real text, so that the save in Draw_menu_box covers
// both. With L = 20, R = 5 and cells of 8 by 8 dots, the frame alone reaches x = 23 * 8 + 10 = 194
// and y = 7 * 8 + 10 = 66.
Box_extent box_extent(const MENU* list, int L, int R) {
    const int W = (L + 3) * menu_text_wide, D = (R + 2) * menu_text_height;
    Box_extent e{W + BOX_LEFT, D + BOX_TOP};
    select_menu_font();
    for (int k = 0; list[k].prompt != nullptr; ++k) {
        // 22 is the x at which draw_row starts a row.
        const int right = 22 + textwidth(list[k].prompt) + textwidth(list[k].info);
        e.right = std::max(e.right, right);
    }
    // Rows redrawn by scrolling stand one pixel lower.
    e.bottom = std::max(e.bottom, 17 + R * menu_text_height);
    return e;
}

// Draws the double-line border with code page 437 box characters. A character is 8 dots square and
// the filled box ends at W + 10 and D + 10, so the right and bottom pieces start at W + 2 and D +
// 2 to end flush with it.
void draw_frame(int L, int R) {
    const int W = (L + 3) * menu_text_wide, D = (R + 2) * menu_text_height;
    const char top_left[] = {'\xC9', 0}, top_right[] = {'\xBB', 0};
    const char bottom_left[] = {'\xC8', 0}, bottom_right[] = {'\xBC', 0};
    const char across[] = {'\xCD', 0}, down[] = {'\xBA', 0};
    select_bitmap_font();
    setcolor(0);
    outtextxy(BOX_LEFT, BOX_TOP, top_left);
    for (int i = 1; i <= L + 1; ++i) {
        outtextxy(BOX_LEFT + i * menu_text_wide, BOX_TOP, across);
        outtextxy(BOX_LEFT + i * menu_text_wide, D + 2, across);
    }
    outtextxy(W + 2, BOX_TOP, top_right);
    outtextxy(BOX_LEFT, D + 2, bottom_left);
    outtextxy(W + 2, D + 2, bottom_right);
    for (int i = 1; i <= R; ++i) {
        outtextxy(BOX_LEFT, BOX_TOP + i * menu_text_height, down);
        outtextxy(W + 2, BOX_TOP + i * menu_text_height, down);
    }
}

// The red bar image, taken from a bar drawn where the first row's bar goes.
void prepare_highlight_bar(int L) {
    // Must come before the two setpalette calls, or put_back_bar_colors would bring back the bar's
    // colours instead of the caller's.
    getpalette(&sv_palette);
    setpalette(4, BAR_COLOR_EGA);
    // The bar is drawn in entry 4 and put on the screen by XOR. White ground, entry 15, becomes 15
    // XOR 4 = 11, and black text, entry 0, becomes 4; so entry 11 is the ground seen under the bar
    // and entry 4 the text.
    setpalette(11, BAR_GROUND_COLOR_EGA);
    const int right = L * menu_text_wide + 18, bottom = menu_text_height + 16;
    const unsigned size = imagesize(18, 16, right, bottom);
    if (highlight_bar.size() < size) highlight_bar.resize(size);
    setfillstyle(SOLID_FILL, 4);
    bar(18, 16, right, bottom);
    getimage(18, 16, right, bottom, highlight_bar.data());
    // Wipes the sample bar to white again. The rows must be drawn after this, since the first one
    // stands on the same spot.
    setfillstyle(SOLID_FILL, 15);
    bar(18, 16, right, bottom);
    if (USING_MOUSE) mouse_set_position(100, 100);
}

void draw_row(const MENU& row, int y) {
    setcolor(row.menu_color);
    outtextxy(22, y, row.prompt);
    // The value follows the prompt with no gap, so any spacing between them has to be in the texts
    // themselves.
    outtextxy(22 + textwidth(row.prompt), y, row.info);
}

void put_back_bar_colors() {
    setpalette(4, sv_palette.colors[4]);
    setpalette(11, sv_palette.colors[11]);
}

} // namespace

// ---- shared screen buffers ----

void save_screen_area(int left, int top, int right, int bottom) {
    const unsigned size = imagesize(left, top, right, bottom);
    if (Restore.size() < size) Restore.resize(size);
    getimage(left, top, right, bottom, Restore.data());
    restore_left = std::min(left, right);
    restore_top = std::min(top, bottom);
    restore_valid = true;
}

void restore_screen_area() {
    if (restore_valid) putimage(restore_left, restore_top, Restore.data(), COPY_PUT);
}

// Reserves both buffers at start-up. The sizes are starting points: save_screen_area and
// prepare_highlight_bar enlarge them when a box needs more.
void Initialize_menus() {
    try {
        Restore.assign(imagesize(10, 10, 37 * text_2_width + 10, 18 * text_2_height + 10), 0);
    } catch (const std::bad_alloc&) {
        Start_up_error(5, 0);
    }
    try {
        highlight_bar.assign(imagesize(10, 10, 35 * text_2_width + 10, text_2_height + 10), 0);
    } catch (const std::bad_alloc&) {
        Error_message(29, 1);
    }
}

// ---- loading ----

void Load_menu(int which_menu, MENU* list, menu_item_block& items) {
    select_small_font();
    menulen = 0;
    menucount = 0;
    list[0] = MENU{CANCEL_ROW, 0, ""};

    std::string file;
    {
        std::FILE* index = std::fopen(data_file_path("allmenus.fle").c_str(), "r");
        if (index == nullptr) Error_message(43, 1);
        const bool found = index != nullptr && find_index_record(index, which_menu, &file);
        if (index != nullptr) std::fclose(index);
        if (!found) Error_message(44, 1);
    }
    std::FILE* menu = std::fopen(data_file_path(file.c_str()).c_str(), "r");
    if (menu == nullptr) {
        Error_message(30, 1);
        // Leaves a list with CANCEL as its single row, so the menu can still be shown and closed.
        list[1].prompt = nullptr;
        return;
    }
    // Starting at 0 overwrites the CANCEL row set above. Item k always backs row k, so items[0]
    // goes unused in the other menus.
    int k = is_cancel_free(which_menu) ? 0 : 1;
    // Items beyond the last row a menu can hold are not read.
    while (k < MENU_ITEMS && read_dollar_text(menu, items[k], sizeof items[k])) {
        list[k] = MENU{items[k], 0, ""};
        ++k;
    }
    list[k] = MENU{nullptr, 0, ""};
    if (which_menu == 2) adjust_edit_menu(list);
    // Runs after the end mark is written, because it counts the rows up to that mark.
    fill_value_column(which_menu, list);
    std::fclose(menu);
}

void Load_symbol_menu(MENU* list) {
    // With a thread key the key's symbols come first, each with its thread's number, then
    // the others; without one, row k is symbol k.
    int row = 1;
    const auto put = [&](int k, const char* info) {
        const int color = BLACK_AND_WHITE ? 0 : symbol_table[k].symbol_color;
        list[row] = MENU{symbol_table[k].symbol, color, info};
        symbol_of_row[row++] = k;
    };
    list[0] = MENU{CANCEL_ROW, 0, ""};
    symbol_of_row[0] = 0;
    if (has_thread_key())
        for (int k = 1; k < SYMBOL_MENU_ROWS; ++k)
            if (thread_key[k]) {
                thread_numbers[k] = " " + thread_key[k]->code;
                put(k, thread_numbers[k].c_str());
            }
    for (int k = 1; k < SYMBOL_MENU_ROWS; ++k)
        if (!has_thread_key() || !thread_key[k]) put(k, "");
    list[SYMBOL_MENU_ROWS] = MENU{nullptr, 0, ""};
}

void Convert_float(char buffer[7], float value) {
    // The zero fill also ends the string, as at most six characters are written below.
    std::memset(buffer, 0, 7);
    // Only 0 up to 999.99 fits the six characters; anything else shows as the nearest.
    if (!(value >= 0.0f)) value = 0.0f;
    if (value >= 1000.0f) value = 999.99f;
    const int n = static_cast<int>(value);
    int k = 0;
    if (n >= 100) {
        buffer[k++] = static_cast<char>('0' + n / 100);
        buffer[k++] = static_cast<char>('0' + n / 10 % 10);
    } else if (n >= 10) {
        buffer[k++] = static_cast<char>('0' + n / 10);
    }
    buffer[k++] = static_cast<char>('0' + n % 10);
    buffer[k++] = '.';
    const float fraction = value - static_cast<float>(n);
    // Hundredths are cut, not rounded: 2.999 gives "2.99". The clamp keeps both digits within 0 to
    // 9.
    const int h = std::clamp(static_cast<int>(fraction * 100.0), 0, 99);
    buffer[k++] = static_cast<char>('0' + h / 10);
    buffer[k] = static_cast<char>('0' + h % 10);
}

// ---- showing ----

int Do_menu(int which_menu) {
    if (auto f = stand_in<&Do_menu>) return f(which_menu);
    return Do_menu_from(which_menu, 0);
}

int Do_menu_from(int which_menu, int start_row) {
    const unsigned char remembered = WHERE_CURSOR;
    WHERE_CURSOR = IN_BOX_MENU;
    int chosen = 0;
    if (which_menu == 3) {
        Load_symbol_menu(symbol_list);
        menu_text_wide = text_0_width;
        menu_text_height = text_0_height;
        Draw_menu_box(symbol_list, 0);
        const int limit = box_menu_start(symbol_list, 1, 0);
        chosen = symbol_of_row[box_select(symbol_list, limit)];
    } else {
        Load_menu(which_menu, menu_list, prompt_char);
        menu_text_wide = text_2_width;
        menu_text_height = text_2_height;
        if (which_menu == 6 || which_menu == 12) {
            // A display: the box stays up until the caller puts the screen back.
            Draw_menu_box(menu_list, 1);
            return box_menu_start(menu_list, 0, 1);
        }
        Draw_menu_box(menu_list, 0);
        const int limit = box_menu_start(menu_list, 0, 0);
        chosen = box_select(menu_list, limit, start_row);
    }
    WHERE_CURSOR = place_after_window(remembered);
    return chosen;
}

void Draw_menu_box(const MENU* list, int NO_HIGHLIGHT) {
    int L = 0, R = 0;
    for (; list[R].prompt != nullptr; ++R)
        L = std::max(L, row_length(list[R]));
    L = std::min(L, LONGEST_MEASURED_ROW);
    R = std::min(R, ROWS_ON_SCREEN);
    // The save area covers the fixed menu area and the whole box, whichever is larger,
    // so that nothing of a wide or tall box stays behind.
    const Box_extent e = box_extent(list, L, R);
    select_bitmap_font();
    save_screen_area(BOX_LEFT, BOX_TOP, std::max(37 * text_2_width + 10, e.right),
                     std::max(18 * text_2_height + 10, e.bottom));
    setfillstyle(SOLID_FILL, 15);
    bar(BOX_LEFT, BOX_TOP, (L + 3) * menu_text_wide + BOX_LEFT,
        (R + 2) * menu_text_height + BOX_TOP);
    draw_frame(L, R);
    // A box without a bar leaves the palette alone, so it must not be closed through
    // put_back_bar_colors, which relies on the copy taken here.
    if (NO_HIGHLIGHT == 0) prepare_highlight_bar(L);
}

int box_menu_start(const MENU* list, int SYMBOLS, int NO_HIGHLIGHT) {
    menulen = 0;
    select_small_font();
    int count = 0;
    for (; list[count].prompt != nullptr; ++count) {
        // Length and count are kept in bytes; clipping at 255 stops a larger number from wrapping
        // round to a small one.
        const int length = std::min(row_length(list[count]), 255);
        if (length > menulen) menulen = static_cast<uint8_t>(length);
    }
    menu_in_bitmap_font = SYMBOLS != 0;
    menu_text_wide = menu_in_bitmap_font ? text_0_width : text_2_width;
    menu_text_height = menu_in_bitmap_font ? text_0_height : text_2_height;
    menucount = static_cast<uint8_t>(std::min(count, 255));
    const int limit = std::min<int>(menucount, ROWS_ON_SCREEN);
    for (int i = 0; i < limit; ++i) {
        select_menu_font();
        draw_row(list[i], 16 + i * menu_text_height);
    }
    // Puts the bar on the first row; box_select starts from active = 16 and counts on the bar
    // being there.
    if (NO_HIGHLIGHT == 0) highlight(16);
    return limit;
}

// XOR makes this a switch: the first call at a given y shows the bar, a second at the same y takes
// it off and brings the row back. Calls must therefore pair up, unless scroll has wiped the rows
// in between.
void highlight(int y) {
    if (!highlight_bar.empty()) putimage(21, y, highlight_bar.data(), XOR_PUT);
}

// Repaints deep rows from menu_top on; menu_top + deep must not pass the end of the list. The
// white fill takes the bar away too, so the caller puts it on afresh instead of toggling it off.
void scroll(int deep, int menu_top, const MENU* list) {
    setfillstyle(SOLID_FILL, 15);
    bar(21, 15, menulen * menu_text_wide + 21, deep * menu_text_height + 16);
    select_menu_font();
    for (int i = 0; i < deep; ++i)
        draw_row(list[menu_top + i], 17 + i * menu_text_height);
}

int box_select(const MENU* list, int limit, int start_row) {
    const int count = menucount, h = menu_text_height;
    int last = 0, menu_top = 0, menu_bottom = limit - 1, active = 16;
    const bool longer_than_screen = count > limit;
    if (start_row > 0 && start_row < limit) {
        // The bar box_menu_start drew on row 0 moves to the row offered first.
        highlight(active);
        last = start_row;
        active = 16 + start_row * h;
        highlight(active);
    }

    auto bar_on = [&] { highlight(active); };
    auto repaint = [&] { scroll(limit, menu_top, list); };
    // A jump: the rows are repainted when they change, else the old bar is taken off.
    auto jump = [&](auto set_page) {
        if (!longer_than_screen) highlight(active);
        set_page();
        if (longer_than_screen) repaint();
        bar_on();
    };
    auto first_page = [&] {
        last = menu_top = 0;
        menu_bottom = limit - 1;
        active = 16;
    };
    auto last_page = [&] {
        last = menu_bottom = count - 1;
        menu_top = menu_bottom - limit + 1;
        active = (limit - 1) * h + 16;
    };

    for (;;) {
        const int code = Get_input();
        if (code == KEY_ENTER) break;
        if (code == KEY_ESC || code == KEY_DEL) {
            last = 0;
            break;
        }
        if (count == 0) continue; // an empty list has nothing to move over
        switch (code) {
        case KEY_DOWN:
            if (last == count - 1) {
                jump(first_page);
            } else if (last + 1 > menu_bottom) {
                highlight(active);
                ++menu_top;
                ++menu_bottom;
                repaint();
                ++last;
                bar_on();
            } else {
                highlight(active);
                ++last;
                active += h;
                bar_on();
            }
            break;
        case KEY_UP:
            if (last == 0) {
                jump(last_page);
            } else if (active - 1 < 16) {
                highlight(active);
                --menu_top;
                repaint();
                --last;
                bar_on();
                --menu_bottom;
            } else {
                highlight(active);
                active -= h;
                --last;
                bar_on();
            }
            break;
        case KEY_PGUP:
            if (menu_top - limit < 0) {
                jump(first_page);
            } else {
                menu_top -= limit;
                last -= limit;
                menu_bottom -= limit;
                repaint();
                bar_on();
            }
            break;
        case KEY_PGDN:
            if (menu_bottom + limit > count - 1) {
                jump(last_page);
            } else {
                menu_bottom += limit;
                menu_top += limit;
                last += limit;
                repaint();
                bar_on();
            }
            break;
        case KEY_HOME:
            jump(first_page);
            break;
        case KEY_END:
            jump(last_page);
            break;
        default:
            break;
        }
    }
    restore_screen_area();
    put_back_bar_colors();
    return last;
}
