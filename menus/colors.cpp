// The colour chooser (a column of the 14 drawing colours with a marker) and the palette
// chooser (a scrollable run of the adapter's colour numbers shown in entries 1 to 14).
#include "menus/colors.h"

#include <algorithm>

#include "edit/undo.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "menus/domenu.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/stand_in.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/metrics.h"

namespace {

constexpr int BARS = 14;
constexpr int HIGHEST_TOP_COLOR = 251;
constexpr char MARKER[] = {'\x11', 0}; // a triangle pointing left
const char* const TITLE = "ENTER TO SELECT ESC TO END";

// The column of bars with its left edge at x0, and its title at title_x.
void draw_color_column(int x0, int title_x) {
    const int w = text_2_width, h = text_2_height;
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setcolor(0);
    outtextxy(title_x, 10, TITLE);
    for (int c = 1; c <= BARS; ++c) {
        setfillstyle(SOLID_FILL, c);
        bar(2 * w + x0, c * h + 13, 33 * w + x0, c * h + 18);
    }
}

// The marker beside bar `position` (0 stands above the first bar, 15 below the last).
void draw_marker(int x0, int position, int color) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(color);
    outtextxy(34 * text_2_width + x0, position * text_2_height + 13, MARKER);
}

void move_marker(int x0, int* drawn_at, int position) {
    draw_marker(x0, *drawn_at, 15);
    draw_marker(x0, position, 0);
    *drawn_at = position;
}

void draw_color_chooser(int marker_at) {
    const int w = text_2_width, h = text_2_height;
    setfillstyle(SOLID_FILL, 15);
    bar(10, 10, 35 * w + 10, 16 * h + 10);
    draw_color_column(10, 2 * text_2_width + 10);
    draw_marker(10, marker_at, 0);
}

int spare_page() {
    const int page = active_page + 1;
    return page > MAX_ACTIVE_PAGE ? 0 : page;
}

void set_samples(int top_color) {
    int samples[BARS];
    fill_sample_colors(top_color, samples);
    for (int e = 1; e <= BARS; ++e)
        setpalette(e, samples[e - 1]);
}

} // namespace

void fill_sample_colors(int top_color, int samples[14]) {
    int n = top_color;
    for (int e = 0; e < BARS; ++e) {
        if (n == 63 || n == 127 || n == 191 || n == 255) ++n;
        if (n % 8 == 0) ++n;
        samples[e] = n++;
    }
}

void Colors(int which_type) {
    if (auto f = stand_in<&Colors>) return f(which_type);
    const int w = text_2_width, h = text_2_height;
    // The marker of a colour outside the column stands above or below it; the saved
    // area takes in both places.
    save_screen_area(10, 10, std::max(35 * w + 10, 34 * w + 18),
                     std::max(16 * h + 10, 15 * h + 21));
    int which_color = symbol_table[current_symbol].symbol_color;
    int drawn_at = std::clamp(which_color, 0, BARS + 1);
    draw_color_chooser(drawn_at);
    for (;;) {
        const int select = Get_input();
        if (select == KEY_ESC || select == KEY_DEL) break;
        if (select == KEY_UP) {
            which_color = which_color <= 1 ? BARS : which_color - 1;
            move_marker(10, &drawn_at, which_color);
        } else if (select == KEY_DOWN) {
            which_color = which_color >= BARS ? 1 : which_color + 1;
            move_marker(10, &drawn_at, which_color);
        } else if (select == KEY_ENTER) {
            if (which_type == 1) {
                // A symbol in another colour no longer stands for the thread it had.
                if (symbol_table[current_symbol].symbol_color != which_color)
                    thread_key[current_symbol].reset();
                symbol_table[current_symbol].symbol_color = which_color;
                break;
            }
            Begin_change(Change_part::settings);
            Color_palette(std::clamp(which_color, 1, BARS));
            End_change();
            // With one page the palette chooser used this very page.
            if (MAX_ACTIVE_PAGE == 0) draw_color_chooser(drawn_at);
        }
    }
    restore_screen_area();
}

void Color_palette(int color_entry) {
    const int w = text_2_width, h = text_2_height;
    palettetype orig_colors;
    getpalette(&orig_colors);
    const int page = spare_page();
    setactivepage(page);
    clearviewport();
    setvisualpage(page);
    setfillstyle(SOLID_FILL, 15);
    bar(150, 10, 35 * w + 150, 16 * h + 10);

    int top_color = orig_colors.colors[color_entry];
    set_samples(top_color);
    draw_color_column(150, 152);
    int marker_position = 1, old_marker = 1;
    draw_marker(150, marker_position, 0);

    for (;;) {
        const int select = Get_input();
        if (select == KEY_UP) {
            if (marker_position > 1) {
                move_marker(150, &old_marker, --marker_position);
            } else if (top_color > 1) {
                set_samples(--top_color);
            }
        } else if (select == KEY_DOWN) {
            if (marker_position < BARS)
                move_marker(150, &old_marker, ++marker_position);
            else
                set_samples(++top_color);
        } else if (select == KEY_PGDN) {
            top_color = std::min(top_color + BARS, HIGHEST_TOP_COLOR);
            set_samples(top_color);
        } else if (select == KEY_PGUP) {
            top_color = std::max(top_color - BARS, 1);
            set_samples(top_color);
        } else if (select == KEY_ENTER) {
            palettetype current_colors;
            getpalette(&current_colors);
            orig_colors.colors[color_entry] = current_colors.colors[marker_position];
        }
        if (select == KEY_ESC || select == KEY_ENTER || select == KEY_DEL) break;
    }
    setallpalette(&orig_colors);
    setactivepage(active_page);
    setvisualpage(active_page);
}
