// Box menus: the MENU record, the menu files and their loading, the symbol menu, the
// two screen buffers that every menu, prompt and dialog shares, and the drawing and key
// loop of a box menu. The one-line prompts and file lists (oneline.h) and the colour
// dialogs (colors.h) belong to the same module and are declared there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "menus/colors.h"
#include "menus/oneline.h"

// ---- the menu record ----
// One row of a menu. A record whose prompt is null ends a menu list.
struct MENU {
    const char* prompt;
    int menu_color;   // palette index of the row's text
    const char* info; // value column drawn right after the prompt; "" for none
};

// ---- limits of the menu files ----
constexpr int MENU_ITEM_CHARS = 34;   // characters of one menu item
constexpr int MENU_ITEMS = 15;        // item strings a caller provides
constexpr int MENU_LIST_ROWS = 16;    // room a menu list needs: 15 rows and the end
constexpr int SYMBOL_MENU_ROWS = 254; // CANCEL and colour indices 1..253
using menu_item_block = char[MENU_ITEMS][MENU_ITEM_CHARS + 1];

// ---- shared screen buffers ----
// The screen under the open menu, prompt or dialog, and where it was taken from.
extern std::vector<unsigned char> Restore;
// The red bar that marks the chosen row.
extern std::vector<unsigned char> highlight_bar;

// Saves the screen rectangle into Restore (growing it if a rectangle is larger than the
// one allocated at start-up) and remembers its corner.
void save_screen_area(int left, int top, int right, int bottom);
// Puts the rectangle last saved by save_screen_area back where it came from.
void restore_screen_area();

// ---- measures of the menu on screen ----
extern int menu_text_wide, menu_text_height; // letter size of the box geometry
extern uint8_t menulen;                      // longest row in characters (prompt and value)
extern uint8_t menucount;                    // rows in the list

// ---- values shown by the information menus ----
extern int WIDTH, HEIGHT;
extern float SPI, RPI;
extern char info_width[5], info_height[5];
extern char info_spi[7], info_rpi[7];
extern char info_inches_wide[7], info_inches_high[7];
extern char info_dash_across[4], info_dash_up_down[4];

// ---- operations ----
// Takes the two screen buffers; called once by start-up after the text sizes are known.
void Initialize_menus();
// Fills menu_list (room for MENU_LIST_ROWS records) with menu which_menu from its menu
// file, the item texts held in prompt_char, and fills the value columns. A missing index,
// an unknown menu number or a missing menu file is a fatal message (43, 44, 30).
void Load_menu(int which_menu, MENU* menu_list, menu_item_block& prompt_char);
// Fills menu_list (room for SYMBOL_MENU_ROWS + 1 records) with the symbol menu: symbol k
// on row k, or, in a chart with a thread key, the key's symbols first with their thread
// numbers and then the others.
void Load_symbol_menu(MENU* menu_list);
// value with two decimals, truncated: 2.3f gives "2.29". The buffer holds values from 0
// up to 999.99; a larger value shows as 999.99, a negative one as 0.00.
void Convert_float(char buffer[7], float value);

// Shows menu which_menu and returns the chosen row, 0 when cancelled (for the symbol
// menu, 3, the chosen row's symbol index). Menus 6 and 12
// are displays: the box stays on the screen and the number of rows shown is returned.
int Do_menu(int which_menu);
// The same with the bar first on start_row: a choice offered as the default.
int Do_menu_from(int which_menu, int start_row);
// Saves the screen under the box and draws the empty framed box; with NO_HIGHLIGHT 0
// also prepares the highlight bar and swaps in the bar's colours (entries 4 and 11).
void Draw_menu_box(const MENU* menu_list, int NO_HIGHLIGHT);
// Measures the list, draws its first rows (bitmap font when SYMBOLS is set) and the bar
// on row 0 unless NO_HIGHLIGHT; returns the rows on screen (at most 16).
int box_menu_start(const MENU* menu_list, int SYMBOLS, int NO_HIGHLIGHT);
// The key loop of a box menu with limit rows on screen; returns the chosen row (0 for
// Esc and Del), puts the screen back and the palette entries 4 and 11. The bar starts on
// start_row when it is one of the rows on screen, else on row 0.
int box_select(const MENU* menu_list, int limit, int start_row = 0);
// Draws the highlight bar by exclusive-or at (21, y); a second call removes it.
void highlight(int y);
// Redraws deep rows of menu_list starting with row menu_top.
void scroll(int deep, int menu_top, const MENU* menu_list);
