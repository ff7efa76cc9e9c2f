// Scale and resize: the scale options with their limits and messages, the ratio menu,
// and the rewrite of the picture to its new size, centred, with its count.
#include <cmath>
#include <string>
#include <vector>

#include "shell/gauge.h"
#include "view_fixture.h"

namespace {

using view_test::pattern_stitch;
using view_test::View_screen;

constexpr int ENTER = 13, ESC = 27, LEFT_KEY = 331, RIGHT_KEY = 333;

// Keys that choose option n of the scale window's option line (from option 0) and run it.
std::vector<int> option(int n) {
    std::vector<int> typed(static_cast<size_t>(n), RIGHT_KEY);
    typed.push_back(ENTER);
    // The Left presses undo the Right presses, so sequences from this function can be joined in
    // any order and each still counts from option 0. For n = 3 the result is three Rights, Enter,
    // three Lefts; for n = 0 it is Enter alone.
    typed.insert(typed.end(), static_cast<size_t>(n), LEFT_KEY); // back to option 0
    return typed;
}
// Takes the first list by value, so the shared sequences below stay unchanged when tests chain
// them.
std::vector<int> then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Saving ends the view, so the six Left presses at the end of save are not taken; the next call of
// keys() replaces them. A test that does not save must end its keys with leave, or run_view
// reports that the view was still waiting.
const std::vector<int> rows_up = option(0), rows_down = option(1), cols_up = option(2),
                       cols_down = option(3), ratios = option(4), save = option(6);
const std::vector<int> leave = {ESC};

// Adds readers of the grid itself, so that a test can check what was saved and not only what the
// canvas shows. Both readers go through Find_row and this_row, and so leave this_row on the last
// row they read.
class Scale : public View_screen {
  protected:
    // The grid as a list of (column, row, stitch) of every non-empty stitch.
    struct Stitch {
        int i, j, c;
        // Lets whole lists of stitches be compared with EXPECT_EQ.
        bool operator==(const Stitch&) const = default;
    };
    static std::vector<Stitch> all_stitches() {
        std::vector<Stitch> out;
        // The list runs row by row, and by column within a row. A list of expected stitches must
        // be built in the same order, since the comparison is by position.
        for (int j = 0; j < GRID_ROWS; ++j) {
            Find_row(j);
            for (int i = 0; i < GRID_COLS; ++i)
                if (this_row[i] != 0) out.push_back({i, j, this_row[i]});
        }
        return out;
    }
    static int stitch(int i, int j) {
        Find_row(j);
        return this_row[i];
    }
};

// 240 rows doubled are exactly the 480 rows of the grid, so the first step is the largest that can
// succeed.
TEST_F(Scale, RowsUpDoublesTheRowsUntilTheGridIsFull) {
    centred_picture(20, 240);
    keys(then(rows_up, leave));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(sru, 2u);
    // The preview: 480 canvas rows, each picture row twice.
    EXPECT_EQ(canvas_pixel(0, picture_top()), pattern_stitch(start_i, start_j));
    EXPECT_EQ(canvas_pixel(0, picture_top() + 1), pattern_stitch(start_i, start_j));
    EXPECT_EQ(canvas_pixel(0, picture_top() + 2), pattern_stitch(start_i, start_j + 1));
    EXPECT_EQ(lit_in_row(picture_top() + 479), 20);
    EXPECT_EQ(lit_in_row(picture_top() + 480), 0);

    // The second step would pass 480 rows and is refused, and the save then writes the size the
    // first step reached. A single message also shows that each run starts unscaled: had sru
    // stayed at 2 from the run before, both steps would have been refused.
    keys(then(then(rows_up, rows_up), save));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(view_spy::messages, std::vector<int>{17});
    EXPECT_EQ(Image_height, 480);
    EXPECT_EQ(start_j, 0);
    EXPECT_EQ(end_j, 479);

    // The saved picture now fills the grid's height, and a step up from there gets message 16, not
    // the 17 of a step that would only go too far.
    view_spy::reset();
    keys(then(rows_up, leave));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(view_spy::messages, std::vector<int>{16});
    EXPECT_EQ(sru, 0u);
}

TEST_F(Scale, RowsDownTwiceThenUpOnce) {
    centred_picture(30, 101);
    const std::vector<int>& show_size = ratios;
    view_spy::menu_answers = {6, 6};
    // Two steps down of 2 bring the scale to 4, and the step up takes 2 off again. Sizes round up
    // because the first row is kept: of 101 rows, every fourth from row 0 to row 100 makes 26.
    // Answer 6 in the ratio menu is what shows the size.
    keys(then(then(then(then(rows_down, rows_down), show_size), rows_up), then(show_size, leave)));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(view_spy::menus_shown, (std::vector<int>{7, 7}));
    ASSERT_EQ(view_spy::sizes_shown.size(), 2u);
    EXPECT_EQ(view_spy::sizes_shown[0].height, 26); // ceil(101 / 4)
    EXPECT_EQ(view_spy::sizes_shown[1].height, 51); // ceil(101 / 2)
    EXPECT_EQ(view_spy::sizes_shown[1].width, 30);
    EXPECT_EQ(srd, 2u);
    EXPECT_EQ(sru, 0u);
}

TEST_F(Scale, UpStepLargerThanTheDownScaleTurnsIntoAnUpScale) {
    // Down by 3, then the up ratio made 5: the down-scale is cleared and the remaining
    // 2 of the step become an up-scale.
    centred_picture(30, 101);
    scale_rows_down = 3;
    // The first visit to the menu picks row 2, the rows-up ratio, which takes the 5 from
    // ratio_answers; the second shows the size.
    view_spy::menu_answers = {2, 6};
    view_spy::ratio_answers = {5};
    // The order matters. Five times 101 rows would be 505, more than the grid has, yet the ratio 5
    // is accepted here while the picture is scaled down by 3.
    keys(then(then(then(rows_down, ratios), rows_up), then(ratios, leave)));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(scale_rows_up, 5);
    EXPECT_EQ(srd, 0u);
    EXPECT_EQ(sru, 2u);
    ASSERT_EQ(view_spy::sizes_shown.size(), 1u);
    EXPECT_EQ(view_spy::sizes_shown[0].height, 202);
    EXPECT_TRUE(view_spy::messages.empty());

    // The same where the up-scale would leave the grid: refused, nothing changes.
    view_spy::reset();
    centred_picture(30, 100);
    // 9 less the down-scale of 2 leaves an up-scale of 7, and 7 x 100 rows is far beyond 480.
    scale_rows_up = 9;
    scale_rows_down = 2;
    keys(then(then(rows_down, rows_up), leave));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(view_spy::messages, std::vector<int>{17});
    EXPECT_EQ(srd, 2u);
    EXPECT_EQ(sru, 0u);

    // Rows down by 5 after an up-scale of 2: the rest, 3, becomes the down-scale.
    view_spy::reset();
    centred_picture(30, 100);
    scale_rows_up = 2;
    scale_rows_down = 5;
    keys(then(then(rows_up, rows_down), leave));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(sru, 0u);
    EXPECT_EQ(srd, 3u);
}

struct Limit_case {
    const char* what;
    int width, height;
    std::vector<int> typed;
    int message;
};

TEST_F(Scale, LimitsOfTheScaleSteps) {
    // The messages tell a picture already at the limit from a step that would pass it: 640 columns
    // give 18, while 400 doubled to 800 give 19. In the last case the first step goes from 2
    // columns to 1, and only the second is refused.
    const Limit_case cases[] = {
        {"columns up on a full-width picture", 640, 10, cols_up, 18},
        {"columns up past 640", 400, 10, cols_up, 19},
        {"columns down on one column", 1, 10, cols_down, 20},
        {"rows down on one row", 10, 1, rows_down, 21},
        {"columns down to one column, then again", 2, 10, then(cols_down, cols_down), 20},
    };
    for (const Limit_case& c : cases) {
        view_spy::reset();
        centred_picture(c.width, c.height);
        keys(then(c.typed, leave));
        ASSERT_EQ(run_view(30), 2) << c.what;
        EXPECT_EQ(view_spy::messages, std::vector<int>{c.message}) << c.what;
    }
}

// One visit to the ratio menu. The field ratio points at the program's own variable, and expected
// is 2, the value set before each case, wherever the answer must change nothing.
struct Ratio_case {
    const char* what;
    int row;         // of the ratio menu
    int typed_ratio; // New_ratio's answer
    int prompt;
    int* ratio;
    int expected;
    int message; // 0 for none
};

TEST_F(Scale, RatioMenuChangesTheRatiosWithinTheGrid) {
    // The cases sit on both sides of the limits for a picture of 40 x 100: 16 x 40 is exactly 640
    // columns and 17 x 40 is too many; 100 rows down by 100 leave one row, and 101 is refused. An
    // answer of -1 or 0 keeps the old ratio without a message.
    const Ratio_case cases[] = {
        {"rows up 3", 2, 3, 22, &scale_rows_up, 3, 0},
        {"rows up too big", 2, 5, 22, &scale_rows_up, 2, 22},
        {"rows down 100", 3, 100, 23, &scale_rows_down, 100, 0},
        {"rows down more than the rows", 3, 101, 23, &scale_rows_down, 2, 23},
        {"columns up 16", 4, 16, 24, &scale_cols_up, 16, 0},
        {"columns up too big", 4, 17, 24, &scale_cols_up, 2, 22},
        {"columns down 40", 5, 40, 25, &scale_cols_down, 40, 0},
        {"columns down more than the columns", 5, 41, 25, &scale_cols_down, 2, 23},
        {"Esc at the prompt", 2, -1, 22, &scale_rows_up, 2, 0},
        {"nothing typed", 3, 0, 23, &scale_rows_down, 2, 0},
    };
    for (const Ratio_case& c : cases) {
        view_spy::reset();
        // An accepted ratio outlives the run, so it has to be put back before the next case.
        scale_rows_up = scale_rows_down = scale_cols_up = scale_cols_down = 2;
        centred_picture(40, 100);
        view_spy::menu_answers = {c.row};
        view_spy::ratio_answers = {c.typed_ratio};
        keys(then(ratios, leave));
        ASSERT_EQ(run_view(30), 2) << c.what;
        EXPECT_EQ(view_spy::ratio_prompts, std::vector<int>{c.prompt}) << c.what;
        EXPECT_EQ(*c.ratio, c.expected) << c.what;
        EXPECT_EQ(view_spy::messages, c.message ? std::vector<int>{c.message} : std::vector<int>{})
            << c.what;
    }
    // The new ratio is drawn where the old one was.
    EXPECT_STREQ(row_down_char, "2");
    view_spy::reset();
    // The picture of the last case is still in place, since Esc saved nothing; its 100 rows allow
    // a ratio of 25.
    view_spy::menu_answers = {3};
    view_spy::ratio_answers = {25};
    keys(then(ratios, leave));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_STREQ(row_down_char, "25");
}

TEST_F(Scale, BackToTheOriginalSize) {
    centred_picture(40, 100);
    // Answer 1 clears the scales and answer 6 shows the size. Without the first, the size shown
    // would be 200 x 20.
    view_spy::menu_answers = {1, 6};
    keys(then(then(then(rows_up, cols_down), then(ratios, ratios)), leave));
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(sru, 0u);
    EXPECT_EQ(scd, 0u);
    ASSERT_EQ(view_spy::sizes_shown.size(), 1u);
    EXPECT_EQ(view_spy::sizes_shown[0].height, 100);
    EXPECT_EQ(view_spy::sizes_shown[0].width, 40);
    EXPECT_EQ(lit_in_row(picture_top()), 40);
}

// ---- the rewrite ----

TEST_F(Scale, SaveCentresTheScaledPictureAndCountsItsStitches) {
    // The gauge comes first because place_picture computes the extent from the step sizes.
    set_gauge(2, 3);
    place_picture(21, 13, 10, 7); // off centre, odd sizes
    const std::vector<Stitch> before = all_stitches();
    keys(then(then(cols_up, rows_down), save));
    ASSERT_EQ(run_view(30), 2);
    // 42 columns, 7 rows, centred as a loaded picture.
    EXPECT_EQ(Image_width, 42);
    EXPECT_EQ(Image_height, 7);
    // The first column is 320 - (42 + 1) / 2 = 299 and the first row 240 - 7 / 2 = 237, both in
    // integer division, as centred_picture computes them.
    EXPECT_EQ(start_i, 299);
    EXPECT_EQ(end_i, 340);
    EXPECT_EQ(start_j, 237);
    EXPECT_EQ(end_j, 243);
    // The extent is in steps from the grid's centre: (299 - 320) x 2 = -42 and (340 - 320) x 2 =
    // 40 across, (240 - 237) x 3 = 9 and (240 - 243) x 3 = -9 down.
    EXPECT_EQ(LEFT, -42);
    EXPECT_EQ(RIGHT, 40);
    EXPECT_EQ(TOP, 9);
    EXPECT_EQ(BOTTOM, -9);
    EXPECT_EQ(CENTER_X, 0);
    EXPECT_EQ(CENTER_Y, 0);
    EXPECT_FLOAT_EQ(center_x, 0.0f);
    EXPECT_FLOAT_EQ(center_y, 0.0f);
    EXPECT_EQ(NUM_OF_SYMBOLS, 42 * 7);
    std::vector<Stitch> expected;
    // Traces each new stitch to its source: columns 299 and 300 both come from column 10, and row
    // 238 comes from row 9, as row 8 is skipped.
    for (int j = 237; j <= 243; ++j)
        for (int i = 299; i <= 340; ++i)
            expected.push_back({i, j, pattern_stitch(10 + (i - 299) / 2, 7 + 2 * (j - 237))});
    // Compares the whole grid, so a stitch left behind at the old place would fail the test too.
    EXPECT_EQ(all_stitches(), expected);
    EXPECT_NE(all_stitches(), before);
}

// Rose's 70 x 46 stitches at 10 stitches and 10 rows per inch, scaled to 35 x 92: INFO
// then shows the finished size of the new size, 3.50 x 9.20 in.
TEST_F(Scale, SaveGivesTheFinishedSizeOfTheNewSize) {
    Stitchs_per_inch = Rows_per_inch = 10.0f;
    centred_picture(70, 46);
    // place_picture does not set the finished size, so the old one is given by hand; the values
    // checked below must come from the save.
    Inches_wide = 7.0f;
    Inches_high = 4.6f;
    keys(then(then(cols_down, rows_up), save));
    ASSERT_EQ(run_view(30), 2);
    ASSERT_EQ(Image_width, 35);
    ASSERT_EQ(Image_height, 92);
    EXPECT_FLOAT_EQ(Inches_wide, 3.5f);
    EXPECT_FLOAT_EQ(Inches_high, 9.2f);
}

TEST_F(Scale, SaveOfEvenSizesAndTheCountOfEmptyStitches) {
    place_picture(8, 6, 400, 300);
    Find_row(301);
    // place_picture has already counted 48 stitches, so the 47 below shows that the save counts
    // afresh. The empty stitch moves with the picture, from (403, 301) to (319, 238).
    this_row[403] = 0; // an empty stitch stays empty and is not counted
    keys(save);
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(start_i, 316);
    EXPECT_EQ(end_i, 323);
    EXPECT_EQ(start_j, 237);
    EXPECT_EQ(end_j, 242);
    EXPECT_EQ(NUM_OF_SYMBOLS, 47);
    EXPECT_EQ(stitch(319, 238), 0);
    EXPECT_EQ(stitch(316, 237), pattern_stitch(400, 300));
    EXPECT_EQ(all_stitches().size(), 47u);
}

struct Resize_case {
    const char* what;
    int which, new_size;
    int width, height, i0, j0;
    int new_start_i, new_end_i, new_start_j, new_end_j;
};

TEST_F(Scale, ResizeSavesThePlannedStitches) {
    // The first column or row matters as well as the size, because stitches are repeated or
    // dropped by their grid number, not by their place in the picture. The new limits follow from
    // the requested size: 99 columns run from 320 - 50 = 270 to 368.
    const Resize_case cases[] = {
        {"10 to 13 columns", 101, 13, 10, 4, 315, 238, 313, 325, 238, 241},
        {"50 to 99 columns", 101, 99, 50, 4, 295, 238, 270, 368, 238, 241},
        {"100 to 50 rows", 102, 50, 3, 100, 319, 190, 318, 320, 215, 264},
    };
    for (const Resize_case& c : cases) {
        place_picture(c.width, c.height, c.i0, c.j0);
        keys({ENTER});
        ASSERT_EQ(run_view(40, c.which, c.new_size), 2) << c.what;
        EXPECT_EQ(start_i, c.new_start_i) << c.what;
        EXPECT_EQ(end_i, c.new_end_i) << c.what;
        EXPECT_EQ(start_j, c.new_start_j) << c.what;
        EXPECT_EQ(end_j, c.new_end_j) << c.what;
    }
}

TEST_F(Scale, TenToThirteenColumnsDropsTheFourteenthStitch) {
    place_picture(10, 4, 315, 238);
    keys({ENTER});
    ASSERT_EQ(run_view(40, 101, 13), 2);
    // Multiples of 4 are doubled and 320, also a multiple of 10, is tripled. That makes 14
    // stitches for 13 columns, so the second copy of 324 is the one lost.
    const int sources[] = {315, 316, 316, 317, 318, 319, 320, 320, 320, 321, 322, 323, 324};
    for (int j = 238; j <= 241; ++j)
        for (int n = 0; n < 13; ++n)
            EXPECT_EQ(stitch(313 + n, j), pattern_stitch(sources[n], j)) << n << "," << j;
    EXPECT_EQ(NUM_OF_SYMBOLS, 13 * 4);
    EXPECT_EQ(all_stitches().size(), 13u * 4);
}

TEST_F(Scale, FiftyToNinetyNineColumnsLeavesTheLastEightEmpty) {
    place_picture(50, 4, 295, 238);
    keys({ENTER});
    ASSERT_EQ(run_view(40, 101, 99), 2);
    // The divisors are 2 and 3. Columns 295 to 344 hold 25 even numbers and 16 multiples of 3, so
    // 50 + 25 + 16 = 91 stitches are produced and the remaining columns on the right stay empty.
    for (int n = 0; n < 99; ++n)
        EXPECT_EQ(stitch(270 + n, 239) != 0, n < 91) << n;
    EXPECT_EQ(stitch(270, 239), pattern_stitch(295, 239));
    EXPECT_EQ(stitch(271, 239), pattern_stitch(296, 239));
    EXPECT_EQ(stitch(272, 239), pattern_stitch(296, 239)); // 296 is even: copied
    EXPECT_EQ(NUM_OF_SYMBOLS, 91 * 4);
}

struct Stop_case {
    const char* what;
    int polls_before_esc; // keys the rewrite reads and ignores first
};

TEST_F(Scale, StoppedRewriteLeavesTheChartAsItWas) {
    const Stop_case cases[] = {
        {"in the column pass", 0},
        {"in the row pass", 100 + 5}, // 10 x 10 polls of the column pass, then 5 more
    };
    for (const Stop_case& c : cases) {
        view_spy::reset();
        place_picture(10, 10, 100, 50);
        const std::vector<Stitch> before = all_stitches();
        std::string script = "key 13\n"; // option 0 of the resize window: save
        for (int n = 0; n < c.polls_before_esc; ++n)
            script += "! key a\n";
        script += "! key Esc\n";
        // Loaded directly because keys() only writes keys that wait for input; those marked with
        // an exclamation mark are taken by the polls of the running rewrite.
        platform_testing::load_script(script);
        // Set beforehand so that the 0 checked below can only come from the run.
        DOSYMBOLS = 1;
        ASSERT_EQ(run_view(40, 101, 13), 2) << c.what;
        EXPECT_EQ(view_spy::messages, std::vector<int>{15}) << c.what;
        EXPECT_EQ(DOSYMBOLS, 0) << c.what;
        // The stop in the row pass comes after the column pass is complete, and even then none of
        // its result may show in the grid.
        EXPECT_EQ(all_stitches(), before) << c.what;
        EXPECT_EQ(start_i, 100) << c.what;
        EXPECT_EQ(Image_width, 10) << c.what;
        EXPECT_EQ(NUM_OF_SYMBOLS, 100) << c.what;
    }
}

TEST_F(Scale, SizeOutsideTheGridIsNotSaved) {
    place_picture(10, 10, 100, 50);
    const std::vector<Stitch> before = all_stitches();
    keys({ENTER});
    // A width of 0 gets the same message, 15, as a rewrite stopped with Esc, and the view still
    // returns 2, so the return value does not tell whether the picture was saved.
    ASSERT_EQ(run_view(40, 101, 0), 2);
    EXPECT_EQ(view_spy::messages, std::vector<int>{15});
    EXPECT_EQ(all_stitches(), before);
    EXPECT_EQ(Image_width, 10);
}

} // namespace
