// The history: random sequences of every kind of change on random charts undo to the
// start and redo to the end field by field, also with the memory limit forced small;
// strokes, the redo side, "changed since saved", the view, and memory per change.
#include "edit/undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "edit/editmenu.h"
#include "edit/infostuf.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "grid/viewit.h"
#include "grid/viewscale.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/stand_in.h"
#include "platform/testing.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/input.h"
#include "shell/view_cursor.h"
#include "support/grid_cells.h"

namespace {

// Keys handed to Place_or_erase. The held-button drag steps go to the same function as 500 to 503
// when placing and 600 to 603 when erasing, so the tests reach all stitch editing through one
// call.
constexpr int ENTER = 13, DEL = 339;

using test_support::at;
using test_support::put;

// The screen frame a new chart draws (which needs the data files of a ready directory) is
// not what these tests look at.
[[maybe_unused]] const bool no_frame = [] {
    set_stand_in<&Set_up_pages>([](int) {});
    return true;
}();

// Everything a change may touch, field by field.
struct State {
    // One byte per stitch in row-major order, so stitch (i, j) is at j * GRID_COLS + i. The cursor
    // and the visible range are left out of the struct because undo may move them. A field added
    // here must also go into state_now, expect_state and same_state, or a change to it goes
    // unchecked.
    std::vector<unsigned char> grid;
    int Image_width, Image_height, start_i, end_i, start_j, end_j;
    int LEFT, RIGHT, TOP, BOTTOM, CENTER_X, CENTER_Y;
    int V, H;
    float spi, rpi, wide, high;
    int across, up_down;
    long symbols;
    unsigned char shown;
    std::array<int, 256> colours;
    std::array<int, 16> palette;
    std::string name;
    chart::Thread_key key;
};

State state_now() {
    State s;
    s.grid.resize(GRID_ROWS * GRID_COLS);
    // Rows are reached only through Find_row, so the grid is copied a row at a time. The copy
    // covers the whole grid, not just the chart, so stitches left behind outside the edges show up
    // as a difference too.
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        std::memcpy(&s.grid[j * GRID_COLS], this_row, GRID_COLS);
    }
    s.Image_width = Image_width, s.Image_height = Image_height;
    s.start_i = start_i, s.end_i = end_i, s.start_j = start_j, s.end_j = end_j;
    s.LEFT = LEFT, s.RIGHT = RIGHT, s.TOP = TOP, s.BOTTOM = BOTTOM;
    s.CENTER_X = CENTER_X, s.CENTER_Y = CENTER_Y;
    s.V = Vertical_step_size, s.H = Horizontal_step_size;
    s.spi = Stitchs_per_inch, s.rpi = Rows_per_inch, s.wide = Inches_wide, s.high = Inches_high;
    s.across = Dash_line_across, s.up_down = Dash_line_up_down;
    s.symbols = NUM_OF_SYMBOLS;
    s.shown = DOSYMBOLS;
    for (int k = 0; k < 256; ++k)
        s.colours[k] = symbol_table[k].symbol_color;
    palettetype p;
    getpalette(&p);
    for (int k = 0; k < 16; ++k)
        s.palette[k] = p.colors[k];
    s.name = file_name;
    s.key = thread_key;
    return s;
}

// The first stitch that differs, for the failure message.
std::string grid_difference(const State& a, const State& b) {
    // The index is turned back into column and row: with 640 columns, k = 1285 gives stitch 5,2.
    // Stopping at the first difference keeps the message to one line instead of two dumps of
    // 307,200 values.
    for (std::size_t k = 0; k < a.grid.size(); ++k)
        if (a.grid[k] != b.grid[k])
            return "stitch " + std::to_string(k % GRID_COLS) + "," + std::to_string(k / GRID_COLS) +
                   ": " + std::to_string(a.grid[k]) + " != " + std::to_string(b.grid[k]);
    return "";
}

// The checks are EXPECTs, so one failure lists every field that went wrong. They don't leave the
// caller either: a loop over many states has to ask HasFailure itself.
void expect_state(const State& want, const std::string& where) {
    const State s = state_now();
    SCOPED_TRACE(where);
    EXPECT_EQ(grid_difference(s, want), "");
    EXPECT_EQ(s.Image_width, want.Image_width);
    EXPECT_EQ(s.Image_height, want.Image_height);
    EXPECT_EQ(s.start_i, want.start_i);
    EXPECT_EQ(s.end_i, want.end_i);
    EXPECT_EQ(s.start_j, want.start_j);
    EXPECT_EQ(s.end_j, want.end_j);
    EXPECT_EQ(s.LEFT, want.LEFT);
    EXPECT_EQ(s.RIGHT, want.RIGHT);
    EXPECT_EQ(s.TOP, want.TOP);
    EXPECT_EQ(s.BOTTOM, want.BOTTOM);
    EXPECT_EQ(s.CENTER_X, want.CENTER_X);
    EXPECT_EQ(s.CENTER_Y, want.CENTER_Y);
    EXPECT_EQ(s.V, want.V);
    EXPECT_EQ(s.H, want.H);
    EXPECT_EQ(s.spi, want.spi);
    EXPECT_EQ(s.rpi, want.rpi);
    EXPECT_EQ(s.wide, want.wide);
    EXPECT_EQ(s.high, want.high);
    EXPECT_EQ(s.across, want.across);
    EXPECT_EQ(s.up_down, want.up_down);
    EXPECT_EQ(s.symbols, want.symbols);
    EXPECT_EQ(s.shown, want.shown);
    EXPECT_EQ(s.colours, want.colours);
    EXPECT_EQ(s.palette, want.palette);
    EXPECT_EQ(s.name, want.name);
    EXPECT_TRUE(s.key == want.key) << "thread key";
}

// A silent yes or no, used by run_changes to decide whether a random change did anything. It has
// to compare the same fields as expect_state, or the list of states and the history would count
// different changes.
bool same_state(const State& a, const State& b) {
    return a.grid == b.grid && a.Image_width == b.Image_width && a.Image_height == b.Image_height &&
           a.start_i == b.start_i && a.end_i == b.end_i && a.start_j == b.start_j &&
           a.end_j == b.end_j && a.LEFT == b.LEFT && a.RIGHT == b.RIGHT && a.TOP == b.TOP &&
           a.BOTTOM == b.BOTTOM && a.CENTER_X == b.CENTER_X && a.CENTER_Y == b.CENTER_Y &&
           a.V == b.V && a.H == b.H && a.spi == b.spi && a.rpi == b.rpi && a.wide == b.wide &&
           a.high == b.high && a.across == b.across && a.up_down == b.up_down &&
           a.symbols == b.symbols && a.shown == b.shown && a.colours == b.colours &&
           a.palette == b.palette && a.name == b.name && a.key == b.key;
}

// Symbol 0 is an empty stitch. The count runs over the whole grid, which equals the chart's own
// count as long as nothing is left outside the edges.
long count_stitches() {
    long n = 0;
    for (int j = 0; j < GRID_ROWS; ++j)
        for (int i = 0; i < GRID_COLS; ++i)
            n += at(i, j) != 0;
    return n;
}

// Turns the edges, which are positions from the grid centre, back into grid numbers. With steps of
// 5 across and 6 down, LEFT = -100 gives column 300 and TOP = 240 gives row 200. The edges must be
// whole multiples of the current steps, or the division loses the rest.
void update_grid_numbers() {
    start_j = 240 - TOP / Horizontal_step_size;
    end_j = 240 - BOTTOM / Horizontal_step_size;
    start_i = LEFT / Vertical_step_size + 320;
    end_i = RIGHT / Vertical_step_size + 320;
}

// A chart as the loader leaves one: w x h stitches with its top-left stitch at grid
// (i0, j0), the edges in positions for the gauge.
void build_chart(std::mt19937& rng, int w, int h, int i0, int j0, float spi, float rpi,
                 int symbols_used) {
    clear_whole_grid(0);
    Stitchs_per_inch = spi;
    Rows_per_inch = rpi;
    // The steps come before the edges, because each edge is a stitch count multiplied by a step.
    // Setting the edges first would place them by the previous chart's gauge.
    step_sizes_for_gauge(spi, rpi, &Vertical_step_size, &Horizontal_step_size);
    const int V = Vertical_step_size, H = Horizontal_step_size;
    start_i = i0, end_i = i0 + w - 1, start_j = j0, end_j = j0 + h - 1;
    TOP = (240 - start_j) * H;
    BOTTOM = (240 - end_j) * H;
    LEFT = (start_i - 320) * V;
    RIGHT = (end_i - 320) * V;
    Image_width = w;
    Image_height = h;
    Calculate_Gauge();
    // The range includes 0, so some stitches come out empty; symbols_used = 0 gives a blank chart
    // that still has its edges and size.
    std::uniform_int_distribution<int> sym(0, symbols_used);
    for (int j = start_j; j <= end_j; ++j)
        for (int i = start_i; i <= end_i; ++i)
            put(i, j, static_cast<unsigned char>(sym(rng)));
    NUM_OF_SYMBOLS = count_stitches();
    DOSYMBOLS = 1;
    std::snprintf(file_name, FILE_NAME_SIZE, "CHART%d.CHT", static_cast<int>(rng() % 100));
}

void random_chart(std::mt19937& rng) {
    static const float gauges[][2] = {{10, 10}, {12, 10}, {10, 12}, {14, 18}, {7.5f, 9}};
    const auto& g = gauges[rng() % 5];
    const int w = 1 + static_cast<int>(rng() % GRID_COLS);
    const int h = 1 + static_cast<int>(rng() % GRID_ROWS);
    // The corner is drawn after the size so that the chart stays on the grid: w = 600 allows
    // columns 0 to 40, and a full width of 640 leaves only column 0. The + 1 also keeps the
    // modulus from being zero.
    const int i0 = static_cast<int>(rng() % (GRID_COLS - w + 1));
    const int j0 = static_cast<int>(rng() % (GRID_ROWS - h + 1));
    build_chart(rng, w, h, i0, j0, g[0], g[1], 1 + static_cast<int>(rng() % 20));
}

// The cursor on stitch (i, j), the visible range the whole chart, as drawing leaves it.
void put_cursor(int i, int j) {
    // The reverse of update_grid_numbers, for the cursor. Positions grow upwards while row numbers
    // grow downwards, which is why the lowest y is BOTTOM and the highest is TOP. At step 1,
    // stitch (305, 210) is at x = -15, y = 30.
    cursor_x = static_cast<float>((i - 320) * Vertical_step_size);
    cursor_y = static_cast<float>((240 - j) * Horizontal_step_size);
    min_x_position = LEFT;
    max_x_position = RIGHT;
    min_y_position = BOTTOM;
    max_y_position = TOP;
}

// Both ends are included, so a chart one column wide gives its only column. The edges must be in
// order, with end_i at least start_i.
int random_col(std::mt19937& rng) {
    return start_i + static_cast<int>(rng() % (end_i - start_i + 1));
}
int random_row(std::mt19937& rng) {
    return start_j + static_cast<int>(rng() % (end_j - start_j + 1));
}

// ---- the kinds of change, each as the program makes it ----

// Enter or Del at a stitch whose symbol it changes.
void key_stitch(std::mt19937& rng) {
    // No Change_scope is opened here or in stroke: Place_or_erase records its own change. With
    // both buttons up, the key counts as a change by itself and not as part of a stroke.
    const int i = random_col(rng), j = random_row(rng);
    put_cursor(i, j);
    LEFT_BUTTON_DOWN = RIGHT_BUTTON_DOWN = 0;
    // Del is used only where there is a symbol to remove, since erasing an empty stitch would
    // change nothing.
    if (at(i, j) != 0 && rng() % 3 == 0) {
        Place_or_erase(DEL);
        return;
    }
    current_symbol = static_cast<unsigned char>(1 + rng() % 253);
    // Moves on to the next symbol when the draw matches what is already there, wrapping inside 1
    // to 253: 7 becomes 8 and 253 becomes 1. The result is never 0 and never the old symbol.
    if (current_symbol == at(i, j)) current_symbol = current_symbol % 253 + 1;
    Place_or_erase(ENTER);
}

// A mouse stroke: drag steps with a button held, then the release's stitch.
void stroke(std::mt19937& rng) {
    const int i = random_col(rng), j = random_row(rng);
    put_cursor(i, j);
    // The first stitch always changes, so that the stroke is a change.
    const bool erase = at(i, j) != 0 && rng() % 3 == 0;
    current_symbol = static_cast<unsigned char>(1 + rng() % 253);
    if (current_symbol == at(i, j)) current_symbol = current_symbol % 253 + 1;
    LEFT_BUTTON_DOWN = erase ? 0 : 1;
    RIGHT_BUTTON_DOWN = erase ? 1 : 0;
    // 500 to 503 are drag steps that place, 600 to 603 drag steps that erase, and the last digit
    // picks the direction. The path is random and may cross itself, so a stroke can visit a stitch
    // more than once.
    const int base = erase ? 600 : 500;
    const int steps = 1 + static_cast<int>(rng() % 40);
    for (int k = 0; k < steps; ++k)
        Place_or_erase(base + static_cast<int>(rng() % 4));
    // The buttons go up before the last call, so that this call ends the stroke. The held steps
    // and the release's stitch then make a single entry in the history.
    LEFT_BUTTON_DOWN = RIGHT_BUTTON_DOWN = 0;
    Place_or_erase(erase ? DEL : ENTER);
}

void replace(std::mt19937& rng) {
    Change_scope change;
    // Kind 0 swaps one symbol for another, kind 1 erases a symbol (b = 0) and kind 2 fills the
    // empty stitches (a = 0). The first symbol may be missing from the chart or equal to the
    // second; then nothing changes and the history gets no entry.
    const int kind = static_cast<int>(rng() % 3);
    const int a = kind == 2 ? 0 : 1 + static_cast<int>(rng() % 20);
    const int b = kind == 1 ? 0 : 1 + static_cast<int>(rng() % 253);
    Replace_symbol(a, b);
}

void grow(std::mt19937& rng) {
    // The scope is opened before the edge checks, so a chart already at the grid's border returns
    // with an open scope and no change. Closing such a scope adds nothing to the history.
    Change_scope change;
    switch (rng() % 4) {
    case 0:
        if (start_j <= 0) return;
        TOP += Horizontal_step_size, ++Image_height;
        break;
    case 1:
        if (end_j >= GRID_ROWS - 1) return;
        BOTTOM -= Horizontal_step_size, ++Image_height;
        break;
    case 2:
        if (end_i >= GRID_COLS - 1) return;
        RIGHT += Vertical_step_size, ++Image_width;
        break;
    default:
        if (start_i <= 0) return;
        LEFT -= Vertical_step_size, ++Image_width;
        break;
    }
    // Only the positions are moved above; the grid numbers follow from them. Raising TOP by one
    // step lowers start_j by one row.
    update_grid_numbers();
    Calculate_Gauge();
}

void delete_beyond(std::mt19937& rng) {
    Change_scope change;
    put_cursor(random_col(rng), random_row(rng));
    const int x = static_cast<int>(cursor_x), y = static_cast<int>(cursor_y);
    switch (rng() % 4) {
    case 0:
        // The cursor's row stays and becomes the new edge, so deletion starts one step beyond it:
        // with a step of 6 and y = 60, at 66. TOP moves after the call, which is given the near
        // end of the section but not the far one.
        Delete_this_section(1, y + Horizontal_step_size);
        TOP = y;
        break;
    case 1:
        Delete_this_section(2, y - Horizontal_step_size);
        BOTTOM = y;
        break;
    case 2:
        Delete_this_section(3, x + Vertical_step_size);
        RIGHT = x;
        break;
    default:
        Delete_this_section(4, x - Vertical_step_size);
        LEFT = x;
        break;
    }
    update_grid_numbers();
    Calculate_Gauge();
}

void insert_line(std::mt19937& rng) {
    Change_scope change;
    put_cursor(random_col(rng), random_row(rng));
    if (rng() % 2 == 0) {
        if (end_i >= GRID_COLS - 1) return;
        // The chart is widened before the shift, so that there is a column for the last stitches
        // to move into. The cursor's column is cleared afterwards, because until then it still
        // holds what was shifted out of it.
        RIGHT += Vertical_step_size, ++Image_width;
        update_grid_numbers();
        Shift_it(1);
        Clear_this_col(static_cast<int>(cursor_x));
    } else {
        if (start_j <= 0) return;
        TOP += Horizontal_step_size, ++Image_height;
        update_grid_numbers();
        Shift_it(7);
        Clear_this_row(static_cast<int>(cursor_y));
    }
    NUM_OF_SYMBOLS = count_stitches();
    Calculate_Gauge();
}

void remove_line(std::mt19937& rng) {
    Change_scope change;
    put_cursor(random_col(rng), random_row(rng));
    if (rng() % 2 == 0) {
        // A chart of a single column or row is left alone, as removing its only line would leave
        // it with no size.
        if (RIGHT <= LEFT) return;
        Shift_it(3);
        // After the shift the last column is a leftover and is cleared while RIGHT still points to
        // it. Moving RIGHT first would clear the wrong column and leave stitches outside the
        // chart.
        Clear_this_col(RIGHT);
        RIGHT -= Vertical_step_size, --Image_width;
    } else {
        if (TOP <= BOTTOM) return;
        Shift_it(10);
        Clear_this_row(BOTTOM);
        BOTTOM += Horizontal_step_size, --Image_height;
    }
    update_grid_numbers();
    // The removed line may have held any number of stitches, so the total is counted again instead
    // of adjusted.
    NUM_OF_SYMBOLS = count_stitches();
    Calculate_Gauge();
}

// F11, the program's own: a new chart is always a change, but one from an empty chart of
// the whole grid changes nothing the history can tell apart.
void new_chart(std::mt19937&) {
    if (NUM_OF_SYMBOLS == 0 && Image_width == GRID_COLS && Image_height == GRID_ROWS) return;
    New_empty_chart();
}

// Scale by 2 or by a half in both directions, through the picture view's rewrite.
void scale(std::mt19937& rng) {
    Change_scope change;
    scu = scd = sru = srd = 0;
    int h = Image_height, w = Image_width;
    // Doubling needs a chart of at most 320 by 240 stitches; a larger one is halved even when the
    // draw asked for doubling.
    if (rng() % 2 == 0 && 2 * h <= GRID_ROWS && 2 * w <= GRID_COLS) {
        scu = sru = 2;
        h *= 2, w *= 2;
    } else {
        scd = srd = 2;
        // Halving rounds up, so 7 becomes 4 and 1 stays 1; the size can't reach zero.
        h = (h + 1) / 2, w = (w + 1) / 2;
    }
    Save_new_size(h, w, 0, 0, 0);
    // The factors are globals, so they are put back to 0 for whatever runs next.
    scu = scd = sru = srd = 0;
}

void symbol_colour(std::mt19937& rng) {
    Change_scope change;
    // Symbol 0, the empty stitch, keeps its colour. The draw may hit the colour already set, which
    // leaves no change to record.
    symbol_table[1 + rng() % 253].symbol_color = 1 + static_cast<int>(rng() % 14);
}

void palette_entry(std::mt19937& rng) {
    Change_scope change;
    // Entries 0 and 15 are left out, as in open_file, and the values stay within the 64 colours of
    // a palette entry.
    setpalette(1 + static_cast<int>(rng() % 14), static_cast<int>(rng() % 64));
}

void gauge(std::mt19937& rng) {
    Change_scope change;
    static const float values[] = {6, 8, 10, 11.5f, 12, 14, 18};
    (rng() % 2 ? Stitchs_per_inch : Rows_per_inch) = values[rng() % 7];
    // The step sizes follow from the gauge. Both belong inside the scope, so that a single undo
    // brings back the gauge together with everything worked out from it.
    Calculate_Gauge();
}

void grid_lines(std::mt19937& rng) {
    Change_scope change;
    (rng() % 2 ? Dash_line_across : Dash_line_up_down) = 1 + static_cast<int>(rng() % 30);
}

// Opening a file: a new chart, palette and name in place of the old; a chart file may
// bring a thread key, a picture has none.
void open_file(std::mt19937& rng) {
    Change_scope change;
    // Building the chart inside the scope makes the cleared grid, gauge, edges, stitches and name
    // one change, although many separate writes produce it.
    random_chart(rng);
    for (int e = 1; e <= 14; ++e)
        if (rng() % 4 == 0) setpalette(e, static_cast<int>(rng() % 64));
    // The old key goes first, so about half the opened files end up without one, like a picture.
    // The others get 40 entries with long names, which gives the history a key of real size to
    // store.
    thread_key = {};
    if (rng() % 2 == 0)
        for (int k = 1; k <= 40; ++k)
            thread_key[k] = chart::Thread{"DMC",
                                          std::to_string(300 + rng() % 600),
                                          "A thread with a long enough name " + std::to_string(k),
                                          {static_cast<uint8_t>(rng()), 10, 20}};
}

// The colour chooser drops the key's entry of the symbol it recolours.
void colour_chosen(std::mt19937& rng) {
    Change_scope change;
    // Picks from the 40 symbols that open_file gives threads to, so an existing entry is often
    // dropped. With no key the reset does nothing and only the colour may change.
    const int k = 1 + static_cast<int>(rng() % 40);
    symbol_table[k].symbol_color = 1 + static_cast<int>(rng() % 14);
    thread_key[k].reset();
}

using Kind = void (*)(std::mt19937&);
// Indexed by the random draw in run_changes, and failure messages give this index: 0 is
// key_stitch, 7 is new_chart, 14 is colour_chosen. Adding or moving an entry changes the sequence
// that every seed produces.
const Kind kinds[] = {key_stitch,    stroke,      replace,    grow,      delete_beyond,
                      insert_line,   remove_line, new_chart,  scale,     symbol_colour,
                      palette_entry, gauge,       grid_lines, open_file, colour_chosen};

class History : public ::testing::Test {
  protected:
    void SetUp() override {
        platform_testing::start_graphics("vga");
        platform_testing::catch_exits(true);
        platform_testing::set_idle_limit(1L << 40);
        USING_MOUSE = 0;
        cursor_here.clear();
        for (int k = 0; k < 256; ++k) {
            // Colours repeat through 1 to 14: symbol 14 gets 14 and symbol 15 gets 1. Symbol 0
            // gets colour 0.
            symbol_table[k].symbol_color = k == 0 ? 0 : 1 + (k - 1) % 14;
            // Symbols 1 to 222 get characters 33 to 254, and symbols 223 to 253 get 1 to 31. All
            // of these differ and none is the terminating zero.
            symbol_table[k].symbol[0] = static_cast<char>(k < 223 ? 0x20 + k : k - 222);
            symbol_table[k].symbol[1] = '\0';
        }
        Dash_line_across = Dash_line_up_down = 10;
        thread_key = {};
        Set_history_limit(32u << 20);
        // Cleared last, so that the values set above are the starting point and not something to
        // undo.
        Clear_history();
    }
    void TearDown() override {
        // A test may have lowered the limit; it is put back here so the next one does not inherit
        // it.
        Set_history_limit(32u << 20);
        Clear_history();
        LEFT_BUTTON_DOWN = RIGHT_BUTTON_DOWN = 0;
    }

    // Random changes from a random chart; every state the chart passed through, the
    // first the start.
    std::vector<State> run_changes(unsigned seed, int changes) {
        std::mt19937 rng(seed);
        random_chart(rng);
        Clear_history();
        std::vector<State> states{state_now()};
        for (int k = 0; k < changes; ++k) {
            const std::size_t kind = rng() % std::size(kinds);
            kinds[kind](rng);
            // Now and then the program waits for a key, and the history tidies the
            // change: the rest of the time the next change comes first.
            if (rng() % 2 == 0) Tidy_history();
            State now = state_now();
            if (!same_state(now, states.back())) {
                states.push_back(std::move(now));
                if (History_limit() == (32u << 20)) {
                    EXPECT_EQ(Undo_count() + 1, states.size()) << "change kind " << kind;
                }
            }
            EXPECT_LE(History_bytes(), History_limit());
        }
        return states;
    }

    // Undo as far as the history goes, checking every state on the way, then redo to
    // the end.
    void undo_and_redo_all(const std::vector<State>& states) {
        const std::size_t kept = Undo_count();
        ASSERT_LE(kept + 1, states.size());
        const std::size_t last = states.size() - 1;
        for (std::size_t k = 1; k <= kept; ++k) {
            ASSERT_TRUE(Undo_change());
            if (k % 3 == 0) Tidy_history();
            expect_state(states[last - k], "after undo " + std::to_string(k));
            if (HasFailure()) return;
        }
        EXPECT_FALSE(Undo_change());
        for (std::size_t k = 1; k <= kept; ++k) {
            ASSERT_TRUE(Redo_change());
            if (k % 4 == 0) Tidy_history();
            expect_state(states[last - kept + k], "after redo " + std::to_string(k));
            if (HasFailure()) return;
        }
        EXPECT_FALSE(Redo_change());
    }
};

TEST_F(History, RandomChangesUndoToTheStartAndRedoToTheEnd) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<State> states = run_changes(seed, 60);
        ASSERT_EQ(Undo_count() + 1, states.size()) << "every change is kept";
        undo_and_redo_all(states);
        // A failed ASSERT in the helper ends only the helper, so the loop over the seeds has to
        // stop here by itself.
        if (HasFailure()) return;
    }
}

TEST_F(History, WithASmallLimitTheOldestGoAndTheRestUndoExactly) {
    // The work buffers take 1.2 MB of this; a few whole-chart changes fit beside them.
    Set_history_limit(1500u << 10);
    std::size_t dropped = 0;
    for (unsigned seed = 21; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<State> states = run_changes(seed, 60);
        // The peak also covers moments inside a change, which the checks between changes in
        // run_changes can't see.
        EXPECT_LE(History_peak_bytes(), History_limit());
        // Changes made minus changes kept, added up over the seeds. The check after the loop needs
        // this sum, since without any drop the test would pass without trying what it is for.
        dropped += states.size() - 1 - Undo_count();
        undo_and_redo_all(states);
        if (HasFailure()) return;
    }
    EXPECT_GT(dropped, 0u) << "the limit never took anything away";
}

TEST_F(History, NothingToUndoOrRedoTouchesNothing) {
    std::mt19937 rng(5);
    random_chart(rng);
    Clear_history();
    const State start = state_now();
    // With an empty history both calls must report false, and the full comparison shows that they
    // wrote nothing on the way.
    EXPECT_FALSE(Undo_change());
    EXPECT_FALSE(Redo_change());
    expect_state(start, "");
}

TEST_F(History, ANewChangeAfterAnUndoDropsTheRedoSide) {
    std::mt19937 rng(6);
    build_chart(rng, 20, 10, 300, 200, 10, 10, 3);
    Clear_history();
    symbol_colour(rng);
    grid_lines(rng);
    ASSERT_TRUE(Undo_change());
    EXPECT_EQ(Redo_count(), 1u);
    // At this point one change is left to undo and one to redo. The key press replaces the undone
    // one, so the counts become two and none.
    key_stitch(rng);
    EXPECT_EQ(Redo_count(), 0u);
    EXPECT_FALSE(Redo_change());
    EXPECT_EQ(Undo_count(), 2u);
}

TEST_F(History, AStrokeFromPressToReleaseIsOneChange) {
    std::mt19937 rng(7);
    // A blank chart, so every stitch the stroke places is a visible change.
    build_chart(rng, 30, 30, 300, 200, 10, 10, 0);
    Clear_history();
    const State start = state_now();
    put_cursor(305, 210);
    current_symbol = 4;
    LEFT_BUTTON_DOWN = 1;
    for (int k = 0; k < 5; ++k)
        Place_or_erase(500); // place and step right
    LEFT_BUTTON_DOWN = 0;
    Place_or_erase(ENTER); // the release
    // Five drag steps place symbols at 305 to 309 and leave the cursor on 310, where the release
    // places the sixth.
    for (int i = 305; i <= 310; ++i)
        ASSERT_EQ(at(i, 210), 4) << i;
    EXPECT_EQ(Undo_count(), 1u);
    // The next Enter at the keyboard is a change of its own.
    put_cursor(305, 215);
    Place_or_erase(ENTER);
    EXPECT_EQ(Undo_count(), 2u);
    ASSERT_TRUE(Undo_change());
    ASSERT_TRUE(Undo_change());
    expect_state(start, "after undoing the stroke");
}

TEST_F(History, ChangedSinceSavedFollowsUndoAndRedo) {
    std::mt19937 rng(8);
    build_chart(rng, 20, 10, 300, 200, 10, 10, 3);
    Clear_history();
    EXPECT_FALSE(Chart_changed());
    key_stitch(rng);
    EXPECT_TRUE(Chart_changed());
    Note_chart_saved();
    EXPECT_FALSE(Chart_changed());
    grid_lines(rng);
    EXPECT_TRUE(Chart_changed());
    ASSERT_TRUE(Undo_change());
    EXPECT_FALSE(Chart_changed()) << "back at what was saved";
    // The saved mark belongs to a point in the history. One undo returns to it, a second goes past
    // it and the chart counts as changed again, and the redo comes back to it.
    ASSERT_TRUE(Undo_change());
    EXPECT_TRUE(Chart_changed());
    ASSERT_TRUE(Redo_change());
    EXPECT_FALSE(Chart_changed());
    // A change that changes nothing is no change.
    { Change_scope nothing; }
    EXPECT_FALSE(Chart_changed());
}

TEST_F(History, AnOperationLeftOpenIsTakenBack) {
    std::mt19937 rng(9);
    build_chart(rng, 50, 40, 100, 100, 12, 10, 5);
    Clear_history();
    const State start = state_now();
    // Opened without an end, like an operation that was cut short. The replacement and the new
    // gauge are already in the chart when Abandon_open_change has to take both back.
    Begin_change();
    Replace_symbol(0, 7);
    Stitchs_per_inch = 6;
    Calculate_Gauge();
    Abandon_open_change();
    EXPECT_FALSE(Change_open());
    expect_state(start, "");
    EXPECT_FALSE(Chart_changed());
}

TEST_F(History, AStitchCostsBytesInProportionNotAChart) {
    std::mt19937 rng(10);
    build_chart(rng, 640, 480, 0, 0, 10, 10, 10);
    Clear_history();
    // The history uses memory even without changes, for instance for its work buffers, so costs
    // are measured as the growth from here.
    const std::size_t empty = History_bytes();
    key_stitch(rng);
    const std::size_t one = History_bytes() - empty;
    EXPECT_LT(one, 256u);
    // A stroke of 200 stitches: a few bytes each.
    put_cursor(100, 100);
    // The chart holds symbols 0 to 10 only, so 200 differs from every stitch the stroke crosses.
    current_symbol = 200;
    LEFT_BUTTON_DOWN = 1;
    for (int k = 0; k < 200; ++k)
        Place_or_erase(500);
    LEFT_BUTTON_DOWN = 0;
    Place_or_erase(ENTER);
    const std::size_t stroke_bytes = History_bytes() - empty - one;
    // 200 drag steps and the release make 201 stitches. At 12 bytes each plus 256 for the entry
    // the bound is 2,668 bytes, where a copy of the grid would take 307,200.
    EXPECT_LT(stroke_bytes, 256u + 201u * 12u);
}

// A whole-chart change keeps the grid as it was until the program waits for a key; then
// it keeps what it changed and little else (beside the copy of the grid the next change
// begins from): the compressed difference of a change spread thinly over the chart, the
// changed rows alone of one that does not compress.
TEST_F(History, ATidiedChangeKeepsLittleMoreThanWhatItChanged) {
    struct Case {
        const char* what;
        int first_row, rows, every; // rows changed, a stitch in every `every` of them
        std::size_t at_most;        // bytes the tidied change may take
    };
    for (Case c : {Case{"thin over the whole chart", 0, GRID_ROWS, 37, 40000},
                   Case{"ten rows of noise", 200, 10, 1, 10 * GRID_COLS + 1024}}) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(13);
        build_chart(rng, 640, 480, 0, 0, 10, 10, 40);
        // A change tidied first, so that the work buffers are taken beforehand.
        {
            Change_scope change;
            Find_row(0);
            this_row[0] ^= 1;
        }
        Tidy_history();
        Clear_history();
        const State start = state_now();
        const std::size_t empty = History_bytes();
        {
            Change_scope change;
            for (int j = c.first_row; j < c.first_row + c.rows; ++j) {
                Find_row(j);
                for (int i = j % c.every; i < GRID_COLS; i += c.every)
                    this_row[i] = static_cast<unsigned char>(41 + rng() % 200);
            }
        }
        const State changed = state_now();
        Tidy_history();
        EXPECT_LT(History_bytes() - empty, c.at_most);
        ASSERT_TRUE(Undo_change());
        expect_state(start, "undone");
        Tidy_history();
        ASSERT_TRUE(Redo_change());
        expect_state(changed, "redone");
        ASSERT_TRUE(Undo_change());
        expect_state(start, "undone again");
    }
}

// A full chart changed a thousand times by whole-chart operations that touch every one
// of its stitches: the history stays within its 32 MiB, and what it kept still undoes.
TEST_F(History, AThousandWholeChartChangesStayWithinTheLimit) {
    std::mt19937 rng(11);
    build_chart(rng, 640, 480, 0, 0, 10, 10, 200);
    Clear_history();
    // Noise to copy the rows from, so that the differences hardly compress.
    std::vector<unsigned char> noise(GRID_ROWS * GRID_COLS + 4096);
    for (unsigned char& b : noise)
        b = static_cast<unsigned char>(1 + rng() % 250);
    for (int k = 0; k < 1000; ++k) {
        Change_scope change;
        const std::size_t offset = rng() % 4096;
        for (int j = 0; j < GRID_ROWS; ++j) {
            Find_row(j);
            std::memcpy(this_row, &noise[offset + j * GRID_COLS], GRID_COLS);
        }
        NUM_OF_SYMBOLS = GRID_ROWS * GRID_COLS;
    }
    const State end = state_now();
    const std::size_t peak = History_peak_bytes();
    RecordProperty("history_peak_bytes", std::to_string(peak));
    std::printf("history peak: %zu bytes, %zu changes kept\n", peak, Undo_count());
    EXPECT_LE(peak, std::size_t{32} << 20);
    // About 109 uncompressed grids fit in 32 MiB. Asking for more than 50 leaves room for the work
    // buffers, yet fails if the history throws away far more than it must.
    EXPECT_GT(Undo_count(), 50u);
    ASSERT_TRUE(Undo_change());
    ASSERT_TRUE(Redo_change());
    expect_state(end, "undo and redo of the last");
}

// The view stays where it is as far as the chart allows: the cursor on a row that the
// undo takes away comes back inside the chart; a gauge undone keeps the cursor's stitch.
TEST_F(History, TheViewStaysInsideTheChart) {
    std::mt19937 rng(12);
    build_chart(rng, 20, 10, 300, 200, 10, 10, 3);
    Clear_history();
    {
        Change_scope change;
        TOP += Horizontal_step_size, ++Image_height;
        update_grid_numbers();
        Calculate_Gauge();
    }
    // The added row is 199, and the undo takes it away from under the cursor. The cursor should
    // land on the old top row with its column unchanged.
    put_cursor(305, start_j); // on the new top row
    ASSERT_TRUE(Undo_change());
    EXPECT_EQ(cursor_y, static_cast<float>(TOP));
    EXPECT_EQ(cursor_x, static_cast<float>((305 - 320) * Vertical_step_size));

    Clear_history();
    put_cursor(310, 205);
    {
        Change_scope change;
        Stitchs_per_inch = 12; // steps 5 x 6
        Calculate_Gauge();
    }
    // Makes sure the gauge really changed the steps; with equal steps the cursor would keep its
    // stitch without any work by the undo.
    ASSERT_EQ(Vertical_step_size, 5);
    // The Info menu puts the view back at the centre; the cursor is then moved.
    put_cursor(310, 205);
    ASSERT_TRUE(Undo_change());
    EXPECT_EQ(Vertical_step_size, 1);
    // Stitch 310 lies at x = -50 with a step of 5 and at -10 with a step of 1. Keeping the old
    // position would put the cursor on stitch 270, so the undo has to convert it.
    EXPECT_EQ(static_cast<int>(cursor_x) / Vertical_step_size + 320, 310);
    EXPECT_EQ(240 - static_cast<int>(cursor_y) / Horizontal_step_size, 205);
}

} // namespace
