// The edit menu's choices on small charts built in the grid: the grid, the extent,
// NUM_OF_SYMBOLS and the cursor afterwards.
#include "edit/editmenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/stitches.h"
#include "edit/infostuf.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/viewit.h"
#include "grid/viewscale.h"
#include "edit/spies.h"
#include "grid/findrow.h"
#include "platform/testing.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/program_state.h"
#include "shell/view_cursor.h"
#include "support/grid_cells.h"

namespace {

constexpr int UP = 328, DOWN = 336, LEFT_KEY = 331, ENTER = 13;

struct Extent {
    int first_row, last_row, first_col, last_col;
};

using test_support::at;
using test_support::put;

// A stitch value that tells every place of the chart from its neighbours.
unsigned char pattern(int i, int j) {
    return static_cast<unsigned char>(1 + (i * 7 + j * 13) % 250);
}

std::vector<unsigned char> grid_copy() {
    std::vector<unsigned char> g(GRID_ROWS * GRID_COLS);
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        std::memcpy(&g[j * GRID_COLS], this_row, GRID_COLS);
    }
    return g;
}
unsigned char was(const std::vector<unsigned char>& g, int i, int j) {
    return g[j * GRID_COLS + i];
}

// The chart as the loader leaves it: stitches from `fill` inside the extent, the edges
// in positions for the gauge that gives steps V and H, the count of non-empty stitches.
void build_chart(Extent e, int V = 1, int H = 1, unsigned char (*fill)(int, int) = pattern) {
    clear_whole_grid(0);
    // 10 x 10 gives 1 x 1 steps, 12 x 10 gives 5 x 6.
    Stitchs_per_inch = V == 1 ? 10.0f : 12.0f;
    Rows_per_inch = 10.0f;
    Vertical_step_size = V;
    Horizontal_step_size = H;
    start_j = e.first_row, end_j = e.last_row, start_i = e.first_col, end_i = e.last_col;
    TOP = (240 - e.first_row) * H;
    BOTTOM = (240 - e.last_row) * H;
    LEFT = (e.first_col - 320) * V;
    RIGHT = (e.last_col - 320) * V;
    Image_height = e.last_row - e.first_row + 1;
    Image_width = e.last_col - e.first_col + 1;
    Calculate_Gauge();
    ASSERT_EQ(Vertical_step_size, V);
    ASSERT_EQ(Horizontal_step_size, H);
    NUM_OF_SYMBOLS = 0;
    for (int j = e.first_row; j <= e.last_row; ++j)
        for (int i = e.first_col; i <= e.last_col; ++i) {
            put(i, j, fill(i, j));
            if (fill(i, j) != 0) ++NUM_OF_SYMBOLS;
        }
    std::strcpy(file_name, "TEST.GIF");
}

void put_cursor(int col, int row) {
    cursor_x = static_cast<float>((col - 320) * Vertical_step_size);
    cursor_y = static_cast<float>((240 - row) * Horizontal_step_size);
}
int cursor_col() {
    return static_cast<int>(cursor_x) / Vertical_step_size + 320;
}
int cursor_row() {
    return 240 - static_cast<int>(cursor_y) / Horizontal_step_size;
}

// The extent in grid numbers and in positions describe the same rectangle.
void expect_extent(Extent e) {
    const int V = Vertical_step_size, H = Horizontal_step_size;
    EXPECT_EQ(start_j, e.first_row);
    EXPECT_EQ(end_j, e.last_row);
    EXPECT_EQ(start_i, e.first_col);
    EXPECT_EQ(end_i, e.last_col);
    EXPECT_EQ(TOP, (240 - e.first_row) * H);
    EXPECT_EQ(BOTTOM, (240 - e.last_row) * H);
    EXPECT_EQ(LEFT, (e.first_col - 320) * V);
    EXPECT_EQ(RIGHT, (e.last_col - 320) * V);
    EXPECT_EQ(Image_height, e.last_row - e.first_row + 1);
    EXPECT_EQ(Image_width, e.last_col - e.first_col + 1);
}

// ---- the stitches beyond the full crosses ----

// A part stitch on every 7th stitch of the chart in that stitch's own symbol, and a knot at
// its centre; the cells they stand on, in grid numbers.
struct Sampled {
    int i, j;
};
std::vector<Sampled> sample_extras() {
    stitch_extras = {};
    std::vector<Sampled> cells;
    const Grid_extent e = Snapshot_extent();
    for (int j = e.first_j; j <= e.last_j; ++j)
        for (int i = e.first_i; i <= e.last_i; ++i) {
            if ((i + 3 * j) % 7 != 0 || at(i, j) == 0 || at(i, j) > chart::SYMBOLS) continue;
            const int x = i - e.first_i, y = j - e.first_j;
            stitch_extras.parts.push_back(
                {x, y, chart::Part_kind::quarter, chart::Corner::top_left, at(i, j)});
            stitch_extras.knots.push_back(
                {2 * x + 1, 2 * y + 1, chart::Knot_kind::french_knot, at(i, j)});
            cells.push_back({i, j});
        }
    chart::sort_extras(stitch_extras);
    return cells;
}

// After an edit every part stitch and knot still stands on a stitch of its own symbol.
void expect_extras_on_their_stitches(size_t count, size_t knots = SIZE_MAX) {
    const Grid_extent e = Snapshot_extent();
    EXPECT_EQ(stitch_extras.parts.size(), count);
    EXPECT_EQ(stitch_extras.knots.size(), knots == SIZE_MAX ? count : knots);
    for (const chart::Part_stitch& p : stitch_extras.parts)
        ASSERT_EQ(at(e.first_i + p.x, e.first_j + p.y), p.symbol) << p.x << "," << p.y;
    for (const chart::Knot& k : stitch_extras.knots)
        ASSERT_EQ(at(e.first_i + k.x / 2, e.first_j + k.y / 2), k.symbol) << k.x << "," << k.y;
}

class Edit : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform_testing::catch_exits(true);
        platform_testing::start_graphics("vga");
        platform_testing::set_idle_limit(50);
    }
    void SetUp() override {
        Reset_program_state();
        platform_testing::reset_input();
        spy::reset();
        DOSYMBOLS = 1;
    }
    // Runs the edit menu with these menu answers (the edit menu's choice first).
    void run(std::initializer_list<int> answers) {
        spy::menu_answers.assign(answers);
        Edit_menu();
    }
};

const Extent chart = {100, 199, 300, 399}; // centre at row 150, column 350

// ---- 1: new empty chart ----

class New_chart : public Edit, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(New_chart, SpansTheWholeGridAndHasNoName) {
    const auto [V, H] = GetParam();
    build_chart(chart, V, H);
    put(5, 5, 9); // a stitch left outside the chart goes too
    run({1});
    expect_extent({0, 479, 0, 639});
    EXPECT_EQ(NUM_OF_SYMBOLS, 0);
    EXPECT_STREQ(file_name, "");
    EXPECT_EQ(DOSYMBOLS, 0);
    EXPECT_EQ(REDRAW, 1);
    for (int j = 0; j < GRID_ROWS; ++j)
        for (int i = 0; i < GRID_COLS; ++i)
            ASSERT_EQ(at(i, j), 0) << i << "," << j;
    EXPECT_EQ(spy::page_setups, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Steps, New_chart, ::testing::Values(std::pair{1, 1}, std::pair{5, 6}));

// ---- 2, 3, 4: erase, replace, fill ----

unsigned char few_symbols(int i, int j) {
    return static_cast<unsigned char>((i + 2 * j) % 6);
}

struct Symbol_case {
    const char* name;
    std::vector<int> answers;
    int from, to; // every `from` in the chart becomes `to`; -1: nothing changes
};

class Symbols : public Edit, public ::testing::WithParamInterface<Symbol_case> {};

TEST_P(Symbols, ChangeEveryStitchInsideTheChartAndKeepTheCount) {
    const Symbol_case& c = GetParam();
    build_chart(chart, 1, 1, few_symbols);
    put(10, 10, 3); // outside the chart: never touched
    const auto before = grid_copy();
    const long count = NUM_OF_SYMBOLS;
    long changed = 0;
    for (int j = chart.first_row; j <= chart.last_row; ++j)
        for (int i = chart.first_col; i <= chart.last_col; ++i)
            if (was(before, i, j) == c.from) ++changed;
    ASSERT_GT(changed, 0);

    spy::menu_answers.assign(c.answers.begin(), c.answers.end());
    Edit_menu();

    long expected = count;
    if (c.to >= 0 && c.from == 0) expected += changed;
    if (c.to == 0 && c.from != 0) expected -= changed;
    EXPECT_EQ(NUM_OF_SYMBOLS, expected);
    for (int j = 0; j < GRID_ROWS; ++j)
        for (int i = 0; i < GRID_COLS; ++i) {
            const bool inside = j >= chart.first_row && j <= chart.last_row &&
                                i >= chart.first_col && i <= chart.last_col;
            const unsigned char old = was(before, i, j);
            const unsigned char want = inside && c.to >= 0 && old == c.from ? c.to : old;
            ASSERT_EQ(at(i, j), want) << i << "," << j;
        }
    EXPECT_EQ(REDRAW, c.to >= 0 ? 1 : 0);
    expect_extent(chart);
}

INSTANTIATE_TEST_SUITE_P(Choices, Symbols,
                         ::testing::Values(Symbol_case{"erase", {2, 3}, 3, 0},
                                           Symbol_case{"replace", {3, 3, 5}, 3, 5},
                                           Symbol_case{"fill", {4, 7}, 0, 7},
                                           Symbol_case{"erase_left", {2, 0}, 3, -1},
                                           Symbol_case{"replace_left_second", {3, 3, 0}, 3, -1},
                                           Symbol_case{"fill_left", {4, 0}, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Edit, EraseAndReplaceRefuseAnEmptyChart) {
    for (int choice : {2, 3}) {
        build_chart(chart);
        NUM_OF_SYMBOLS = 0;
        const auto before = grid_copy();
        spy::reset();
        run({choice, 3, 5});
        EXPECT_EQ(spy::messages, std::vector<int>{8});
        EXPECT_EQ(spy::menus_shown, std::vector<int>{2}); // no symbol was asked for
        EXPECT_EQ(grid_copy(), before);
    }
}

TEST_F(Edit, FillWorksOnAChartCountedEmpty) {
    build_chart(chart, 1, 1, [](int, int) -> unsigned char { return 0; });
    run({4, 9});
    EXPECT_EQ(NUM_OF_SYMBOLS, 100L * 100);
    EXPECT_EQ(at(300, 100), 9);
    EXPECT_EQ(at(299, 100), 0);
}

// ---- 5: view window ----

TEST_F(Edit, ViewWindowNeedsAChartAndRecentresAfterwards) {
    build_chart(chart);
    NUM_OF_SYMBOLS = 0;
    run({5});
    EXPECT_EQ(spy::messages, std::vector<int>{5});
    EXPECT_TRUE(spy::views.empty());

    build_chart(chart);
    put_cursor(320, 120);
    mx = 30.0f, my = -20.0f, center_x = 5.0f, center_y = 6.0f;
    run({5});
    ASSERT_EQ(spy::views.size(), 1u);
    EXPECT_EQ(spy::views[0].for_what, 30);
    EXPECT_EQ(spy::page_setups, std::vector<int>{0});
    EXPECT_EQ(WHERE_CURSOR, 1);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(cursor_x, 0.0f);
    EXPECT_EQ(cursor_y, 0.0f);
    EXPECT_EQ(center_x, 0.0f);
    EXPECT_EQ(center_y, 0.0f);
    EXPECT_EQ(mx, 0.0f);
    EXPECT_EQ(my, 0.0f);
}

// ---- 6: grow ----

struct Grow_case {
    int side;
    Extent after;
};

class Grow : public Edit, public ::testing::WithParamInterface<Grow_case> {};

TEST_P(Grow, AddsTheLineTheGridHoldsThere) {
    const Grow_case& c = GetParam();
    for (auto [V, H] : {std::pair{1, 1}, std::pair{5, 6}}) {
        build_chart(chart, V, H);
        // Whatever lies just outside the chart becomes part of it.
        put(299, 99, 42);
        put(400, 200, 43);
        const auto before = grid_copy();
        const long count = NUM_OF_SYMBOLS;
        run({6, c.side});
        expect_extent(c.after);
        EXPECT_EQ(grid_copy(), before);
        EXPECT_EQ(NUM_OF_SYMBOLS, count);
        EXPECT_EQ(REDRAW, 1);
    }
}

TEST_P(Grow, KeepsTheExtrasOnTheirStitches) {
    build_chart(chart);
    const size_t count = sample_extras().size();
    run({6, GetParam().side});
    expect_extras_on_their_stitches(count);
}

INSTANTIATE_TEST_SUITE_P(Sides, Grow,
                         ::testing::Values(Grow_case{1, {99, 199, 300, 399}},
                                           Grow_case{2, {100, 200, 300, 399}},
                                           Grow_case{3, {100, 199, 300, 400}},
                                           Grow_case{4, {100, 199, 299, 399}}));

TEST_F(Edit, GrowRefusesAFullChartAndStopsAtTheGridEdge) {
    build_chart({0, 479, 300, 399});
    run({6, 3});
    EXPECT_EQ(spy::messages, std::vector<int>{7});
    EXPECT_EQ(spy::menus_shown, std::vector<int>{2});
    expect_extent({0, 479, 300, 399});

    const Extent corner = {0, 99, 540, 639};
    for (int side : {1, 3}) {
        build_chart(corner);
        spy::reset();
        run({6, side});
        EXPECT_TRUE(spy::messages.empty());
        expect_extent(corner);
    }
}

// ---- scale (the picture view's rewrite) ----

// Doubled, each part stitch stands on the four stitches its own became and each knot on
// the middle of them; halved, those of the stitches kept stay on them.
TEST_F(Edit, ScaleTakesTheExtrasAlong) {
    // The rewrite looks for Esc before every line it reads.
    platform_testing::set_idle_limit(1000000);
    build_chart(chart);
    const size_t count = sample_extras().size();
    scu = sru = 2;
    ASSERT_EQ(Save_new_size(200, 200, 0, 0, 0), 0);
    scu = sru = 0;
    expect_extras_on_their_stitches(4 * count, count);

    build_chart(chart);
    sample_extras();
    scd = srd = 2;
    ASSERT_EQ(Save_new_size(50, 50, 0, 0, 0), 0);
    scd = srd = 0;
    const Grid_extent e = Snapshot_extent();
    EXPECT_FALSE(stitch_extras.parts.empty());
    for (const chart::Part_stitch& p : stitch_extras.parts)
        ASSERT_EQ(at(e.first_i + p.x, e.first_j + p.y), p.symbol) << p.x << "," << p.y;
    platform_testing::set_idle_limit(50);
}

// ---- 7: delete beyond the cursor ----

struct Delete_case {
    int side;
    Extent after;
    bool rows;                       // rows cleared (else columns)
    int first_cleared, last_cleared; // grid lines cleared whole
};

class Delete : public Edit,
               public ::testing::WithParamInterface<std::tuple<Delete_case, std::pair<int, int>>> {
};

TEST_P(Delete, ClearsWholeGridLinesAndMakesTheCursorsLineTheEdge) {
    const auto& [c, steps] = GetParam();
    build_chart(chart, steps.first, steps.second);
    put(10, 120, 77); // outside the chart, on row 120 and column 10
    put(330, 20, 78); // outside the chart, on row 20 and column 330
    const auto before = grid_copy();
    const long count = NUM_OF_SYMBOLS;
    put_cursor(350, 150);
    run({7, c.side});
    expect_extent(c.after);
    EXPECT_EQ(NUM_OF_SYMBOLS, count);
    EXPECT_EQ(cursor_col(), 350);
    EXPECT_EQ(cursor_row(), 150);
    for (int j = 0; j < GRID_ROWS; ++j)
        for (int i = 0; i < GRID_COLS; ++i) {
            const int line = c.rows ? j : i;
            const bool cleared = line >= c.first_cleared && line <= c.last_cleared;
            ASSERT_EQ(at(i, j), cleared ? 0 : was(before, i, j)) << i << "," << j;
        }
}

// What stood on the lines cleared goes with them; the rest stays on its stitches.
TEST_P(Delete, TakesTheExtrasOfTheClearedLinesAlong) {
    const auto& [c, steps] = GetParam();
    build_chart(chart, steps.first, steps.second);
    size_t kept = 0;
    for (const Sampled& s : sample_extras()) {
        const int line = c.rows ? s.j : s.i;
        if (line < c.first_cleared || line > c.last_cleared) ++kept;
    }
    put_cursor(350, 150);
    run({7, c.side});
    expect_extras_on_their_stitches(kept);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, Delete,
    ::testing::Combine(::testing::Values(Delete_case{1, {150, 199, 300, 399}, true, 100, 149},
                                         Delete_case{2, {100, 150, 300, 399}, true, 151, 199},
                                         Delete_case{3, {100, 199, 300, 350}, false, 351, 399},
                                         Delete_case{4, {100, 199, 350, 399}, false, 300, 349}),
                       ::testing::Values(std::pair{1, 1}, std::pair{5, 6})));

// ---- 8, 9: insert and remove at the cursor ----

struct Line_case {
    const char* name;
    int choice; // 8 insert, 9 remove
    int what;   // 1 row, 2 column
    int cursor_col, cursor_row;
    Extent after;
    // Inside the chart's span across them, lines moved_first..moved_last of the grid now
    // hold the old line at (line + shift); the grid line `cleared` is empty over its whole
    // length; everything else is as it was.
    int moved_first, moved_last, shift;
    int cleared;
    int cursor_col_after, cursor_row_after;
};

class Lines : public Edit, public ::testing::WithParamInterface<Line_case> {};

TEST_P(Lines, MoveByOneAroundTheCursor) {
    const Line_case& c = GetParam();
    build_chart(chart);
    // Outside the chart's rows (for columns) or columns (for rows) nothing moves.
    put(390, 50, 61);
    put(50, 120, 62);
    const auto before = grid_copy();
    const long count = NUM_OF_SYMBOLS;
    put_cursor(c.cursor_col, c.cursor_row);
    run({c.choice, c.what});
    expect_extent(c.after);
    EXPECT_EQ(NUM_OF_SYMBOLS, count);
    EXPECT_EQ(cursor_col(), c.cursor_col_after);
    EXPECT_EQ(cursor_row(), c.cursor_row_after);
    const bool column = c.what == 2;
    for (int j = 0; j < GRID_ROWS; ++j)
        for (int i = 0; i < GRID_COLS; ++i) {
            const int line = column ? i : j;
            const bool in_chart_across = column ? (j >= chart.first_row && j <= chart.last_row)
                                                : (i >= chart.first_col && i <= chart.last_col);
            unsigned char want = was(before, i, j);
            if (line == c.cleared)
                want = 0;
            else if (in_chart_across && line >= c.moved_first && line <= c.moved_last)
                want = column ? was(before, i + c.shift, j) : was(before, i, j + c.shift);
            ASSERT_EQ(at(i, j), want) << i << "," << j;
        }
}

// An inserted line moves the extras with their stitches; a removed one takes its own.
TEST_P(Lines, MoveTheExtrasWithTheirStitches) {
    const Line_case& c = GetParam();
    build_chart(chart);
    size_t kept = 0;
    for (const Sampled& s : sample_extras())
        if (c.choice == 8 || (c.what == 1 ? s.j : s.i) != (c.what == 1 ? c.cursor_row : c.cursor_col))
            ++kept;
    put_cursor(c.cursor_col, c.cursor_row);
    run({c.choice, c.what});
    expect_extras_on_their_stitches(kept);
}

INSTANTIATE_TEST_SUITE_P(
    Places, Lines,
    ::testing::Values(
        // Insert right of the centre: the columns from the cursor's to the last move one
        // step right, the chart grows at the right, the cursor's column is emptied.
        Line_case{"insert_column_right",
                  8,
                  2,
                  380,
                  150,
                  {100, 199, 300, 400},
                  381,
                  400,
                  -1,
                  380,
                  380,
                  150},
        // Left of the centre (the centre column too): the columns before it move left.
        Line_case{"insert_column_left",
                  8,
                  2,
                  320,
                  150,
                  {100, 199, 299, 399},
                  299,
                  319,
                  +1,
                  320,
                  320,
                  150},
        Line_case{"insert_column_at_centre",
                  8,
                  2,
                  350,
                  150,
                  {100, 199, 299, 399},
                  299,
                  349,
                  +1,
                  350,
                  350,
                  150},
        Line_case{
            "insert_row_above", 8, 1, 340, 120, {99, 199, 300, 399}, 99, 119, +1, 120, 340, 120},
        Line_case{
            "insert_row_below", 8, 1, 340, 180, {100, 200, 300, 399}, 181, 200, -1, 180, 340, 180},
        Line_case{"remove_column_right",
                  9,
                  2,
                  380,
                  150,
                  {100, 199, 300, 398},
                  380,
                  398,
                  +1,
                  399,
                  380,
                  150},
        // The last column with the cursor on it: cleared, the cursor on the new last one.
        Line_case{
            "remove_last_column", 9, 2, 399, 150, {100, 199, 300, 398}, 0, -1, 0, 399, 398, 150},
        Line_case{"remove_column_left",
                  9,
                  2,
                  320,
                  150,
                  {100, 199, 301, 399},
                  301,
                  320,
                  -1,
                  300,
                  320,
                  150},
        // The first column with the cursor on it: the cursor goes one past the new edge.
        Line_case{
            "remove_first_column", 9, 2, 300, 150, {100, 199, 301, 399}, 0, -1, 0, 300, 302, 150},
        Line_case{
            "remove_row_above", 9, 1, 340, 120, {101, 199, 300, 399}, 101, 120, -1, 100, 340, 120},
        Line_case{
            "remove_row_below", 9, 1, 340, 180, {100, 198, 300, 399}, 180, 198, +1, 199, 340, 180},
        // The last row with the cursor on it (lower half): the cursor goes one above the
        // new edge, as at the first column.
        Line_case{
            "remove_last_row", 9, 1, 340, 199, {100, 198, 300, 399}, 0, -1, 0, 199, 340, 197}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Edit, InsertRefusesAFullChartAndStopsAtTheGridEdge) {
    build_chart({100, 199, 0, 639});
    put_cursor(350, 150);
    run({8, 2});
    EXPECT_EQ(spy::messages, std::vector<int>{7});
    build_chart({0, 479, 300, 399});
    spy::reset();
    run({8, 1});
    EXPECT_EQ(spy::messages, std::vector<int>{7});

    const Extent corner = {0, 99, 540, 639};
    build_chart(corner);
    const auto before = grid_copy();
    put_cursor(600, 20); // right of and above the centre
    for (int what : {1, 2}) {
        spy::reset();
        run({8, what});
        EXPECT_TRUE(spy::messages.empty());
        expect_extent(corner);
        EXPECT_EQ(grid_copy(), before);
    }
}

TEST_F(Edit, RemoveKeepsTheLastRowAndColumnOfTheChart) {
    const Extent line = {150, 150, 350, 350};
    build_chart(line);
    const auto before = grid_copy();
    put_cursor(350, 150);
    for (int what : {1, 2}) {
        run({9, what});
        expect_extent(line);
        EXPECT_EQ(grid_copy(), before);
    }
}

// ---- cursor outside the chart, extents outside the grid ----

TEST_F(Edit, OperationsAtACursorFarOutsideTheChartStayInsideIt) {
    const float places[][2] = {{1.0e6f, -1.0e6f}, {-1.0e6f, 1.0e6f}, {0.0f, 0.0f}, {37.0f, -3.0f}};
    const std::vector<int> operations[] = {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {8, 1},
                                           {8, 2}, {9, 1}, {9, 2}, {6, 1}};
    for (const auto& place : places)
        for (const auto& op : operations) {
            build_chart({100, 109, 300, 309}, 5, 6);
            cursor_x = place[0];
            cursor_y = place[1];
            spy::menu_answers.assign(op.begin(), op.end());
            Edit_menu();
            SCOPED_TRACE(testing::Message()
                         << op[0] << "/" << op[1] << " at " << place[0] << "," << place[1]);
            EXPECT_GE(start_j, 99);
            EXPECT_LE(end_j, 110);
            EXPECT_GE(start_i, 299);
            EXPECT_LE(end_i, 310);
            EXPECT_GE(Image_height, 1);
            EXPECT_GE(Image_width, 1);
            EXPECT_EQ(Image_height, end_j - start_j + 1);
            EXPECT_EQ(Image_width, end_i - start_i + 1);
            EXPECT_EQ(TOP, (240 - start_j) * 6);
            EXPECT_EQ(RIGHT, (end_i - 320) * 5);
        }
}

TEST_F(Edit, StepsNeverLeaveTheGridWhateverTheExtent) {
    build_chart(chart);
    // An extent reaching far beyond the grid on every side.
    TOP = 100000, BOTTOM = -100000, LEFT = -100000, RIGHT = 100000;
    start_j = -1000, end_j = 1000, start_i = -1000, end_i = 1000;
    cursor_x = 50000.0f, cursor_y = -50000.0f;
    for (int s : {1, 2, 3, 4, 7, 8, 9, 10})
        Shift_it(s);
    Replace_symbol(0, 4);
    Clear_this_row(100000);
    Clear_this_col(-100000);
    Shift_now(-5, 700, 5, 0);
    Shift_now(900, 3, 6, 0);
    // Every stitch of the grid was inside this extent, so the fill reached all of them.
    for (int j = 0; j < GRID_ROWS; ++j)
        for (int i = 0; i < GRID_COLS; ++i)
            ASSERT_NE(at(i, j), 0) << i << "," << j;
}

// ---- the pause with a mouse ----

TEST_F(Edit, WithTheKeyboardOnlyTheOperationActsAtOnce) {
    build_chart(chart);
    put_cursor(350, 150);
    platform_testing::type_codes({UP, UP, ENTER}); // would move the cursor if read
    run({7, 1});
    expect_extent({150, 199, 300, 399});
    EXPECT_TRUE(spy::mouse_calls.empty());
}

TEST_F(Edit, WithAMouseTheCursorIsPlacedFirst) {
    build_chart(chart);
    USING_MOUSE = 1;
    put_cursor(350, 150);
    // Up twice (arrow and letter), left once; 'x' is ignored; Enter performs.
    platform_testing::type_codes({UP, 'u', 'x', LEFT_KEY, ENTER});
    run({7, 1});
    expect_extent({148, 199, 300, 399});
    EXPECT_EQ(cursor_row(), 148);
    EXPECT_EQ(cursor_col(), 349);
    EXPECT_EQ(spy::mouse_calls, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(spy::page_setups, std::vector<int>{1});
}

TEST_F(Edit, ThePauseKeepsTheCursorInsideTheChart) {
    build_chart(chart);
    USING_MOUSE = 1;
    put_cursor(399, 100); // top right corner
    platform_testing::type_codes({UP, 'U', 'r', 333, DOWN, 'l', ENTER});
    Pause_and_wait();
    EXPECT_EQ(cursor_row(), 101);
    EXPECT_EQ(cursor_col(), 398);
    EXPECT_EQ(spy::mouse_calls, (std::vector<int>{1, 1}));
}

// ---- 10, 11, 12: colours ----

TEST_F(Edit, ColourChoices) {
    build_chart(chart);
    for (int dosymbols : {0, 1}) {
        DOSYMBOLS = static_cast<unsigned char>(dosymbols);
        spy::reset();
        run({10});
        EXPECT_EQ(spy::colour_dialogs, std::vector<int>{1});
        EXPECT_EQ(spy::page_setups, std::vector<int>{1});
        EXPECT_EQ(REDRAW, dosymbols);

        // The palette chooser clears the spare page: all pages are set up again.
        spy::reset();
        run({11});
        EXPECT_EQ(spy::colour_dialogs, std::vector<int>{2});
        EXPECT_EQ(spy::page_setups, std::vector<int>{0});
        EXPECT_EQ(REDRAW, 1);

        spy::reset();
        BLACK_AND_WHITE = 0;
        run({12});
        EXPECT_EQ(BLACK_AND_WHITE, 1);
        EXPECT_EQ(REDRAW, dosymbols);
        run({12});
        EXPECT_EQ(BLACK_AND_WHITE, 0);
    }
}

TEST_F(Edit, LeavingTheMenusChangesNothing) {
    build_chart(chart);
    put_cursor(350, 150);
    const auto before = grid_copy();
    for (const auto& answers : {std::vector<int>{0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}) {
        spy::menu_answers.assign(answers.begin(), answers.end());
        Edit_menu();
        expect_extent(chart);
        EXPECT_EQ(grid_copy(), before);
        EXPECT_EQ(REDRAW, 0);
    }
}

} // namespace
