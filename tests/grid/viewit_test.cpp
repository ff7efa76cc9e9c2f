// The picture view's canvas: the option line, the drawing window over both pages, the
// repeat and drop patterns of the preview, interruption with Esc, scrolling and moving
// the drawing window, and the option loop.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "chart/stitches.h"
#include "files/loadsymb.h"
#include "view_fixture.h"

namespace {

using view_test::View_screen;

// ---- the resize plan ----

struct Plan_case {
    const char* what;
    int which; // 101 width, 102 height
    int old_size, new_size;
    int do_what, when, when_2;
};

TEST(ResizePlan, DivisorsForGrowingAndShrinking) {
    const Plan_case cases[] = {
        {"100 to 110 rows", 102, 100, 110, ADD_ROWS, 10, 0},
        {"100 to 90 rows", 102, 100, 90, DROP_ROWS, 10, 0},
        {"100 to 150 rows", 102, 100, 150, ADD_ROWS, 2, 0},
        {"100 to 200 rows: every row doubled", 102, 100, 200, ADD_ROWS, 1, 0},
        {"100 to 50 rows", 102, 100, 50, DROP_ROWS, 2, 0},
        {"10 to 13 columns", 101, 10, 13, ADD_COLUMNS, 4, 10},
        {"50 to 99 columns", 101, 50, 99, ADD_COLUMNS, 2, 3},
        // 100 - 75 = 25 columns kept too few: the correction divisor comes out negative.
        {"100 to 70 columns", 101, 100, 70, DROP_COLUMNS, 4, -20},
        {"the same size", 101, 100, 100, 0, 0, 0},
    };
    for (const Plan_case& c : cases) {
        const int height = c.which == 102 ? c.old_size : 77;
        const int width = c.which == 101 ? c.old_size : 55;
        const View_plan plan = resize_plan(c.which, c.new_size, height, width);
        EXPECT_EQ(plan.do_what, c.do_what) << c.what;
        EXPECT_EQ(plan.when, c.when) << c.what;
        EXPECT_EQ(plan.when_2, c.when_2) << c.what;
        EXPECT_EQ(plan.current_height, c.which == 102 ? c.new_size : 77) << c.what;
        EXPECT_EQ(plan.current_width, c.which == 101 ? c.new_size : 55) << c.what;
    }
}

TEST(ResizePattern, NegativeDivisorSelectsTheSameMultiples) {
    for (int n : {-40, -20, 0, 20, 60, 300})
        EXPECT_EQ(is_multiple(n, -20), is_multiple(n, 20)) << n;
    EXPECT_FALSE(is_multiple(5, 0)); // no divisor, no multiple
    EXPECT_EQ(extra_copies(320, 4, 10), 2);
    EXPECT_EQ(extra_skip(320, 4, 10), 0); // a multiple of both is kept
    EXPECT_EQ(extra_skip(316, 4, 10), 1);
}

// ---- the renderer ----

class Canvas : public View_screen {
  protected:
    // The drawing window on the whole picture, as the view starts it.
    void window_on_picture() {
        start_drawing_i = start_i;
        end_drawing_i = end_i;
        start_drawing_j = start_j;
        end_drawing_j = end_j;
    }
};

TEST_F(Canvas, FullPictureFillsBothPagesFromTheOptionLineDown) {
    place_picture(640, 480, 0, 0);
    keys({27});
    EXPECT_EQ(run_view(30), 2);
    EXPECT_EQ(start_drawing_i, 0);
    EXPECT_EQ(end_drawing_i, 639); // 640 stitches fit the screen exactly
    EXPECT_EQ(end_drawing_j, 479);
    int wrong = 0;
    for (int j = 0; j < 480; ++j)
        for (int i = 0; i < 640; ++i)
            wrong += canvas_pixel(i, picture_top() + j) != view_test::pattern_stitch(i, j);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lit_in_row(picture_top() + 480), 0);
    // The option line: the labels of the scale window and its ratios on row 0 on.
    int label_dots = 0;
    for (int y = 0; y < text_2_height; ++y)
        label_dots += lit_in_row(y);
    EXPECT_GT(label_dots, 100);
    EXPECT_STREQ(row_up_char, "2");
    EXPECT_EQ(crtc_display_start(), 0);
}

TEST_F(Canvas, StitchesAreVByHPixelsAndEmptyOnesStayBlack) {
    set_gauge(3, 2);
    place_picture(20, 10, 310, 235);
    Find_row(236);
    this_row[312] = 0; // an empty stitch in the second row
    window_on_picture();
    ASSERT_EQ(Show_new_size(0, 0, 0, 10), 0);
    const int y0 = picture_top();
    EXPECT_EQ(canvas_pixel(0, y0), view_test::pattern_stitch(310, 235));
    EXPECT_EQ(canvas_pixel(2, y0 + 1), view_test::pattern_stitch(310, 235));
    EXPECT_EQ(canvas_pixel(3, y0), view_test::pattern_stitch(311, 235));
    EXPECT_EQ(lit_in_row(y0), 60);
    EXPECT_EQ(lit_in_row(y0 + 2), 57); // the empty stitch's three pixels
    EXPECT_EQ(canvas_pixel(6, y0 + 2), 0);
    EXPECT_EQ(lit_in_row(y0 + 20), 0); // ten rows of two pixels
}

// Over the stitches: an empty stitch with a part stitch in its colour, the stitches a
// backstitch runs along in its thread's, the stitch of a bead in its; without them the
// canvas is what it was.
TEST_F(Canvas, ThePartStitchesLinesAndBeadsShowInTheirStitches) {
    place_picture(20, 10, 310, 235);
    Find_row(236);
    this_row[312] = 0; // stitch (2, 1) of the chart: empty, with a part stitch
    window_on_picture();
    const int y0 = picture_top();
    ASSERT_EQ(Show_new_size(0, 0, 0, 10), 0);
    EXPECT_EQ(canvas_pixel(2, y0 + 1), 0);
    stitch_extras.parts = {{2, 1, chart::Part_kind::half, chart::Corner::top_left, 9}};
    // Along the top edge of row 5 from stitch 4 to stitch 7; a bead in stitch (15, 8).
    stitch_extras.lines = {{8, 10, 16, 10, 11, 0}};
    stitch_extras.knots = {{31, 17, chart::Knot_kind::bead, 13}};
    ASSERT_EQ(Show_new_size(0, 0, 0, 10), 0);
    EXPECT_EQ(canvas_pixel(2, y0 + 1), 9);
    for (int x = 4; x <= 7; ++x)
        EXPECT_EQ(canvas_pixel(x, y0 + 5), 11) << x;
    EXPECT_EQ(canvas_pixel(8, y0 + 5), 11); // the line's end point, in the stitch after it
    EXPECT_EQ(canvas_pixel(9, y0 + 5), view_test::pattern_stitch(319, 240));
    EXPECT_EQ(canvas_pixel(15, y0 + 8), 13);
    stitch_extras = {};
}

TEST_F(Canvas, ScaleFactorsRepeatAndSkipStitches) {
    place_picture(10, 10, 315, 235);
    window_on_picture();
    scu = 2;
    srd = 2;
    ASSERT_EQ(Show_new_size(0, 0, 0, 30), 0);
    const int y0 = picture_top();
    EXPECT_EQ(lit_in_row(y0), 20);
    EXPECT_EQ(canvas_pixel(0, y0), view_test::pattern_stitch(315, 235));
    EXPECT_EQ(canvas_pixel(1, y0), view_test::pattern_stitch(315, 235));
    EXPECT_EQ(canvas_pixel(2, y0), view_test::pattern_stitch(316, 235));
    // Every second row: rows 235, 237, ... 243.
    EXPECT_EQ(canvas_pixel(0, y0 + 1), view_test::pattern_stitch(315, 237));
    EXPECT_EQ(lit_in_row(y0 + 4), 20);
    EXPECT_EQ(lit_in_row(y0 + 5), 0);
    scu = srd = 0;
}

struct Pattern_case {
    const char* what;
    int width, first_column;
    int do_what, when, when_2;
    int produced;
};

TEST_F(Canvas, ResizePreviewProducesTheStitchesOfThePlan) {
    const Pattern_case cases[] = {
        {"10 to 13 at 315..324", 10, 315, ADD_COLUMNS, 4, 10, 14},
        {"50 to 99 at 295..344", 50, 295, ADD_COLUMNS, 2, 3, 91},
        {"100 to 90 at 270..369", 100, 270, DROP_COLUMNS, 10, 0, 90},
    };
    for (const Pattern_case& c : cases) {
        place_picture(c.width, 4, c.first_column, 238);
        window_on_picture();
        ASSERT_EQ(Show_new_size(c.do_what, c.when, c.when_2, 40), 0) << c.what;
        EXPECT_EQ(lit_in_row(picture_top()), c.produced) << c.what;
        EXPECT_EQ(lit_in_row(picture_top() + 3), c.produced) << c.what;
    }
}

TEST_F(Canvas, AddedRowsGoBelowTheirRow) {
    place_picture(5, 10, 318, 235);
    window_on_picture();
    // Rows 236, 240 and 244 are multiples of 4; 240 also of 10.
    ASSERT_EQ(Show_new_size(ADD_ROWS, 4, 10, 40), 0);
    const int y0 = picture_top();
    const int expected_rows[] = {235, 236, 236, 237, 238, 239, 240,
                                 240, 240, 241, 242, 243, 244, 244};
    for (int n = 0; n < 14; ++n)
        EXPECT_EQ(canvas_pixel(0, y0 + n), view_test::pattern_stitch(318, expected_rows[n]))
            << "canvas row " << n;
    EXPECT_EQ(lit_in_row(y0 + 14), 0);
}

TEST_F(Canvas, EscWhileDrawingStopsAtOnce) {
    place_picture(640, 480, 0, 0);
    window_on_picture();
    platform_testing::load_script("! key Esc\n");
    EXPECT_EQ(Show_new_size(0, 0, 0, 10), -1);
    int drawn = 0;
    for (int y = picture_top(); y < picture_top() + 480; y += 7)
        drawn += lit_in_row(y);
    EXPECT_LT(drawn, 5);

    platform_testing::reset_input();
    platform_testing::load_script("! key Del\n");
    EXPECT_EQ(run_view(10), -1);
    EXPECT_EQ(WHERE_CURSOR, 3);
}

TEST_F(Canvas, RowsBeyondTheGridAreDrawnEmpty) {
    place_picture(20, 20, 310, 460);
    start_drawing_i = 310;
    end_drawing_i = 329;
    start_drawing_j = 455; // five rows above the picture
    end_drawing_j = 489;   // ten past the grid's last row
    ASSERT_EQ(Show_new_size(0, 0, 0, 10), 0);
    EXPECT_EQ(lit_in_row(picture_top() + 4), 0);
    EXPECT_EQ(lit_in_row(picture_top() + 5), 20);
    EXPECT_EQ(lit_in_row(picture_top() + 24), 20);
    EXPECT_EQ(lit_in_row(picture_top() + 25), 0);
}

// Windows that reach past the grid's first or last column, at stitch widths 1 and 3:
// the stitches beyond the grid are empty, those inside it keep their colours and places.
TEST_F(Canvas, ColumnsBeyondTheGridAreDrawnEmpty) {
    struct Case {
        int first, last, width;
    };
    const Case cases[] = {{625, 649, 1}, {625, 649, 3}, {-5, 14, 1}, {-5, 14, 3}, {-8, -2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "columns " << c.first << ".." << c.last << " width " << c.width);
        set_gauge(c.width, 1);
        // The whole width of the grid, with a row above and below the window's rows.
        place_picture(640, 6, 0, 234);
        start_drawing_i = c.first;
        end_drawing_i = c.last;
        start_drawing_j = 235;
        end_drawing_j = 238;
        ASSERT_EQ(Show_new_size(0, 0, 0, 10), 0);
        for (int j = 235; j <= 238; ++j) {
            const int y = picture_top() + j - 235;
            int wrong = 0;
            for (int m = c.first; m <= c.last; ++m) {
                const int want = m >= 0 && m < 640 ? view_test::pattern_stitch(m, j) : 0;
                for (int p = 0; p < c.width; ++p)
                    wrong += canvas_pixel((m - c.first) * c.width + p, y) != want;
            }
            EXPECT_EQ(wrong, 0) << "row " << j;
            EXPECT_EQ(canvas_pixel((c.last - c.first + 1) * c.width, y), 0);
        }
    }
}

// ---- the option line file ----

TEST_F(Canvas, MissingOrShortViewsFileIsAFatalMessage) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("views_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string home = dir.string();
    files_here = home.c_str();
    place_picture(10, 10, 315, 235);
    window_on_picture();
    Show_new_size(0, 0, 0, 10);
    EXPECT_EQ(view_spy::messages, std::vector<int>{35});

    view_spy::reset();
    std::FILE* f = std::fopen((dir / "views.hdr").c_str(), "w");
    std::fputs("30 ROWS UP$\n10 MOVE$\n10 SCROLL$\n", f); // group 10 runs to the end
    std::fclose(f);
    Show_new_size(0, 0, 0, 10);
    EXPECT_EQ(view_spy::messages, std::vector<int>{36});

    view_spy::reset();
    f = std::fopen((dir / "views.hdr").c_str(), "w");
    std::fputs("10 MOVE$\n10 SCROLL$\n20 AREA$\n", f);
    std::fclose(f);
    Show_new_size(0, 0, 0, 10);
    EXPECT_TRUE(view_spy::messages.empty());
    std::filesystem::remove_all(dir);
}

// ---- scrolling and the drawing window ----

TEST_F(Canvas, PageDownScrollsTenRowsAPressUpToTheLimit) {
    place_picture(640, 480, 0, 0);
    window_on_picture();
    ASSERT_EQ(Show_new_size(0, 0, 0, 30), 0);
    view_spy::display_starts.clear();
    std::vector<int> typed = {337, 337, 337, 329};
    typed.insert(typed.end(), 40, 374);
    typed.push_back(13);
    keys(typed);
    EXPECT_EQ(Scroll_image(0, 0, 0, 30), 0);
    std::vector<unsigned> expected = {800, 1600, 2400, 1600};
    for (unsigned s = 2400; s <= 31200; s += 800)
        expected.push_back(s);
    expected.push_back(0); // back to the top on leaving
    EXPECT_EQ(view_spy::display_starts, expected);
    EXPECT_EQ(scroll_amount, 0u);
}

TEST_F(Canvas, WideAndTallPicturesMoveTheirWindow) {
    set_gauge(2, 2);
    place_picture(640, 480, 0, 0);
    keys({27});
    ASSERT_EQ(run_view(30), 2);
    EXPECT_EQ(end_drawing_i, 320); // 640 pixels of two-pixel stitches
    EXPECT_EQ(end_drawing_j, 349); // 698 canvas rows

    // To the right until the picture's last column is on the canvas; then no further.
    int moves = 0;
    while (Calculate_new_drawing(1, end_drawing_i - 10, 30) == 0 && moves < 5)
        ++moves;
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(end_drawing_i, 639);
    EXPECT_EQ(start_drawing_i, 639 - 320);
    EXPECT_EQ(canvas_pixel(0, picture_top()), view_test::pattern_stitch(319, 0));
    // Back to the left edge.
    moves = 0;
    while (Calculate_new_drawing(2, start_drawing_i + 10, 30) == 0 && moves < 5)
        ++moves;
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(start_drawing_i, 0);
    EXPECT_EQ(end_drawing_i, 320);

    // Down: the last row comes on the canvas; up again to the first.
    ASSERT_EQ(Calculate_new_drawing(3, end_drawing_j - 10, 30), 0);
    EXPECT_GE(end_drawing_j, 479);
    EXPECT_LE(start_drawing_j, 479 - 300);
    ASSERT_EQ(Calculate_new_drawing(4, start_drawing_j - 10, 30), 0);
    EXPECT_EQ(start_drawing_j, 0);
    EXPECT_EQ(Calculate_new_drawing(4, 0, 30), 1);
}

TEST_F(Canvas, ScrollImageGoesBackToTheWindowItStartedFrom) {
    set_gauge(2, 1);
    place_picture(640, 100, 0, 190);
    keys({333, 333, 333, 333, 333, 13, 18, 18, 13, 27}); // option 5, right twice, Enter
    EXPECT_EQ(run_view(30), 2);
    EXPECT_EQ(start_drawing_i, 0);
    EXPECT_EQ(end_drawing_i, 320);
    EXPECT_EQ(canvas_pixel(0, picture_top()), view_test::pattern_stitch(0, 190));
}

// ---- the option loop ----

TEST_F(Canvas, WithNoKeysTheViewKeepsPollingAndChangesNothing) {
    place_picture(20, 20, 310, 230);
    platform_testing::set_idle_limit(3000);
    EXPECT_THROW(View_grid(10), platform_testing::Exit_called);
    EXPECT_EQ(start_i, 310);
    EXPECT_EQ(end_j, 249);
    EXPECT_EQ(NUM_OF_SYMBOLS, 400);
    EXPECT_EQ(crtc_display_start(), 0);
}

TEST_F(Canvas, LeftFromTheFirstOptionWrapsToSave) {
    place_picture(20, 20, 310, 230);
    // Left from option 0 wraps to option 6 (save); Enter there saves the picture as it is.
    keys({331, 13});
    EXPECT_EQ(run_view(30), 2);
    EXPECT_EQ(Image_width, 20);
    EXPECT_EQ(start_i, 310);
    EXPECT_EQ(start_j, 230);
    EXPECT_TRUE(view_spy::messages.empty());
}

} // namespace
