// The box of the picture view: set up from the grid view's visible range, moved whole or
// by one side within the picture's limits, go there, the print area, and Esc.
#include <algorithm>

#include "view_fixture.h"

namespace {

using view_test::View_screen;

constexpr int ENTER = 13, ESC = 27, LEFT_KEY = 331, RIGHT_KEY = 333, PAGE_DOWN = 337;
constexpr int CTRL_HOME = 375, CTRL_END = 373, CTRL_R = 18;

class Box : public View_screen {
  protected:
    // A 200 x 150 picture in the middle of the grid, the grid view showing columns
    // 300..327 and rows 230..252 of it.
    void small_picture() {
        centred_picture(200, 150);
        visible_columns_rows(300, 327, 230, 252);
    }
    static int xor_white(int color) { return color ^ 15; }
};

TEST_F(Box, SetUpFromTheVisibleRangeWithTheBoxDrawnClosed) {
    small_picture();
    ASSERT_EQ(start_i, 220);
    ASSERT_EQ(start_j, 165);
    keys({ESC});
    ASSERT_EQ(run_view(10), 2);
    const int top = picture_top() + 230 - 165, bottom = picture_top() + 252 - 165;
    EXPECT_EQ(corners[1][BOX_TOP], top);
    EXPECT_EQ(corners[1][BOX_BOTTOM], bottom);
    EXPECT_EQ(corners[1][BOX_LEFT], 80);
    EXPECT_EQ(corners[1][BOX_RIGHT], 107);
    EXPECT_EQ(corners[2][0], 220);
    EXPECT_EQ(corners[2][1], 419);
    // The outline, its corners too, is drawn by exclusive-or over the picture.
    for (int x : {80, 90, 107})
        for (int y : {top, bottom})
            EXPECT_EQ(canvas_pixel(x, y),
                      xor_white(view_test::pattern_stitch(220 + x, y - picture_top() + 165)))
                << x << "," << y;
    EXPECT_EQ(canvas_pixel(80, top + 5), xor_white(view_test::pattern_stitch(300, 235)));
    EXPECT_EQ(canvas_pixel(81, top + 5), view_test::pattern_stitch(301, 235));
    // The print area is preset to the visible range.
    EXPECT_EQ(PRINT_LEFT, -20);
    EXPECT_EQ(PRINT_RIGHT, 7);
    EXPECT_EQ(PRINT_TOP, 10);
    EXPECT_EQ(PRINT_BOTTOM, -12);
}

TEST_F(Box, GoThereMovesTheViewByTheBoxMove) {
    small_picture();
    center_x = cursor_x = 13.0f;
    center_y = cursor_y = 1.0f;
    mx = 130.0f;
    my = -10.0f;
    // Move the box 5 stitches right and 2 up, keep it, and go there.
    keys({ENTER, RIGHT_KEY, RIGHT_KEY, RIGHT_KEY, RIGHT_KEY, RIGHT_KEY, 328, 328, ENTER, RIGHT_KEY,
          RIGHT_KEY, ENTER});
    EXPECT_EQ(run_view(10), 2);
    EXPECT_EQ(delta_left_right, 5);
    EXPECT_EQ(delta_up_down, 2);
    EXPECT_FLOAT_EQ(center_x, 18.0f);
    EXPECT_FLOAT_EQ(cursor_x, 18.0f);
    EXPECT_FLOAT_EQ(mx, 180.0f);
    EXPECT_FLOAT_EQ(center_y, 3.0f);
    EXPECT_FLOAT_EQ(cursor_y, 3.0f);
    EXPECT_FLOAT_EQ(my, -30.0f);
    EXPECT_EQ(corners[1][BOX_LEFT], 85);
    EXPECT_EQ(corners[1][BOX_TOP], picture_top() + 228 - 165);
}

TEST_F(Box, EscInTheBoxPutsTheBoxBack) {
    small_picture();
    keys({ENTER, RIGHT_KEY, RIGHT_KEY, PAGE_DOWN, ESC, RIGHT_KEY, RIGHT_KEY, ENTER});
    EXPECT_EQ(run_view(10), 2);
    EXPECT_EQ(delta_left_right, 0);
    EXPECT_EQ(delta_up_down, 0);
    EXPECT_FLOAT_EQ(mx, 0.0f);
    EXPECT_EQ(corners[1][BOX_LEFT], 80);
    const int top = picture_top() + 230 - 165;
    EXPECT_EQ(canvas_pixel(82, top), xor_white(view_test::pattern_stitch(302, 230)));
    EXPECT_EQ(canvas_pixel(82, top + 10), view_test::pattern_stitch(302, 240)); // moved box gone
    EXPECT_EQ(canvas_pixel(109, top + 12), view_test::pattern_stitch(329, 242));
}

TEST_F(Box, CtrlHomeAndCtrlEndPutTheBoxOnThePictureEdges) {
    small_picture();
    keys({ENTER, CTRL_HOME, ENTER, ESC});
    ASSERT_EQ(run_view(10), 2);
    EXPECT_EQ(min_x_position + delta_left_right, LEFT);
    EXPECT_EQ(corners[1][BOX_LEFT], 0);
    EXPECT_EQ(corners[1][BOX_RIGHT], 27);

    keys({ENTER, CTRL_END, ENTER, ESC});
    ASSERT_EQ(run_view(10), 2);
    EXPECT_EQ(max_x_position + delta_left_right, RIGHT);
    EXPECT_EQ(corners[1][BOX_RIGHT], 199);

    // Past the edge the box goes at most 9 stitches further.
    std::vector<int> typed = {ENTER, CTRL_HOME};
    typed.insert(typed.end(), 20, LEFT_KEY);
    typed.insert(typed.end(), {ENTER, ESC});
    keys(typed);
    ASSERT_EQ(run_view(10), 2);
    EXPECT_EQ(min_x_position + delta_left_right, LEFT - 9);
}

struct Area_case {
    const char* what;
    int last_key; // of the box move
    int print_move;
    bool window_moved;
};

TEST_F(Box, EscInTheAreaMoveLeavesThePrintAreaAlsoAfterTheWindowMoved) {
    set_gauge(2, 1);
    const Area_case cases[] = {
        {"Esc", ESC, 0, false},
        {"Enter", ENTER, 600, true},
    };
    for (const Area_case& c : cases) {
        centred_picture(640, 100);
        visible_columns_rows(300, 327, 230, 252);
        std::vector<int> typed = {ENTER};
        typed.insert(typed.end(), 30, CTRL_R); // 30 steps of 10 stitches: off the screen
        typed.insert(typed.end(), {c.last_key, RIGHT_KEY, RIGHT_KEY, ENTER});
        keys(typed);
        ASSERT_EQ(run_view(20), 2) << c.what;
        // The box did not fit the screen: the window was moved before drawing.
        EXPECT_EQ(corners[2][0], 290) << c.what;
        EXPECT_EQ(start_drawing_i != 290, c.window_moved) << c.what;
        EXPECT_EQ(print_corners[BOX_LEFT], c.print_move) << c.what;
        EXPECT_EQ(print_corners[BOX_RIGHT], c.print_move) << c.what;
        EXPECT_EQ(print_corners[BOX_TOP], 0) << c.what;
        EXPECT_EQ(print_corners[BOX_BOTTOM], 0) << c.what;
        EXPECT_EQ(PRINT_LEFT, -40 + c.print_move) << c.what;
        EXPECT_EQ(PRINT_RIGHT, 14 + c.print_move) << c.what;
        EXPECT_EQ(PRINT_TOP, 10) << c.what;
        EXPECT_EQ(PRINT_BOTTOM, -12) << c.what;
    }
    // After Esc the entry window is drawn again with its box.
    centred_picture(640, 100);
    visible_columns_rows(300, 327, 230, 252);
    std::vector<int> typed = {ENTER};
    typed.insert(typed.end(), 30, CTRL_R);
    typed.insert(typed.end(), {ESC, ESC});
    keys(typed);
    ASSERT_EQ(run_view(20), 2);
    EXPECT_EQ(start_drawing_i, 290);
    const int top = picture_top() + 230 - 190;
    EXPECT_EQ(canvas_pixel(0, top), view_test::pattern_stitch(290, 230));
    EXPECT_EQ(canvas_pixel(30, top), xor_white(view_test::pattern_stitch(305, 230)));
}

TEST_F(Box, OneSideMovesOnlyThatSideOfThePrintArea) {
    small_picture();
    view_spy::menu_answers = {4, 1};
    std::vector<int> typed = {RIGHT_KEY, ENTER, LEFT_KEY, LEFT_KEY, LEFT_KEY, ENTER};
    // The bottom side: as far up as the top side allows, one stitch above it at most.
    typed.insert(typed.end(), {ENTER});
    typed.insert(typed.end(), 40, 328);
    typed.insert(typed.end(), {ENTER, RIGHT_KEY, ENTER});
    keys(typed);
    ASSERT_EQ(run_view(20), 2);
    EXPECT_EQ(view_spy::menus_shown, (std::vector<int>{18, 18}));
    EXPECT_EQ(WHERE_CURSOR, 3);
    EXPECT_EQ(print_corners[BOX_RIGHT], -3);
    EXPECT_EQ(print_corners[BOX_LEFT], 0);
    EXPECT_EQ(print_corners[BOX_TOP], 0);
    EXPECT_EQ(print_corners[BOX_BOTTOM], 21);
    EXPECT_EQ(PRINT_RIGHT, 4);
    EXPECT_EQ(PRINT_LEFT, -20);
    EXPECT_EQ(PRINT_BOTTOM, 9); // one row below the top side
    EXPECT_EQ(PRINT_TOP, 10);
    // The box shows the moved sides.
    EXPECT_EQ(corners[1][BOX_RIGHT], 104);
    EXPECT_EQ(corners[1][BOX_BOTTOM], corners[1][BOX_TOP] + 1);
}

TEST_F(Box, NoSideChosenLeavesTheAreaAlone) {
    small_picture();
    view_spy::menu_answers = {0};
    keys({RIGHT_KEY, ENTER, RIGHT_KEY, ENTER});
    ASSERT_EQ(run_view(20), 2);
    EXPECT_EQ(PRINT_LEFT, -20);
    EXPECT_EQ(PRINT_RIGHT, 7);
}

TEST_F(Box, TheCanvasScrollsToKeepTheBoxOnView) {
    place_picture(640, 480, 0, 0);
    visible_columns_rows(300, 327, 300, 322);
    std::vector<int> typed = {ENTER};
    typed.insert(typed.end(), 5, PAGE_DOWN); // 50 rows down: below row 340 of the canvas
    typed.insert(typed.end(), {ENTER, ESC});
    keys(typed);
    ASSERT_EQ(run_view(10), 2);
    EXPECT_EQ(delta_up_down, -50);
    const std::vector<unsigned>& starts = view_spy::display_starts;
    ASSERT_FALSE(starts.empty());
    // The box's bottom went from canvas row 322 + picture_top() to 50 rows lower; the
    // canvas follows in steps of ten rows until it is at most at row 340 + the scroll.
    const int bottom = 372 + picture_top();
    const unsigned steps = static_cast<unsigned>((bottom - 340 + 9) / 10);
    EXPECT_EQ(*std::max_element(starts.begin(), starts.end()), steps * 800);
    EXPECT_EQ(starts.back(), 0u);
}

TEST_F(Box, BoxBelowTheScreenMovesTheWindowDownFirst) {
    place_picture(640, 480, 0, 0);
    visible_columns_rows(300, 327, 400, 422);
    keys({ESC});
    ASSERT_EQ(run_view(10), 2);
    EXPECT_GT(start_drawing_j, 0);
    EXPECT_LE(corners[1][BOX_BOTTOM], 340);
    EXPECT_EQ(corners[1][BOX_TOP], picture_top() + 400 - start_drawing_j);
    EXPECT_EQ(canvas_pixel(5, picture_top()), view_test::pattern_stitch(5, start_drawing_j));
}

} // namespace
