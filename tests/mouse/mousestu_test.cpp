// The mouse: the driver's counters turned into event codes in every place, the grid
// cursor's picture, the menu-bar marker and the hot zones, fed through the driver's
// services as a real mouse would.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pcbios.h"
#include "shell/input_fixture.h"

namespace {

using platform_testing::mouse_click;
using platform_testing::mouse_down;
using platform_testing::mouse_move;

// Tests that loop over cases call start(true) again, so that motion, held buttons and the cursor's
// place do not carry over from one case to the next.
class Mouse : public ::testing::Test {
  protected:
    void SetUp() override { input_fixture::start(true); }
};

// Check_mouse after these mickeys.
int poll_after(int dx, int dy) {
    mouse_move(dx, dy);
    return Check_mouse();
}

// Puts the marker on a bar as the keyboard does, with the mouse driver in use.
void marker_on(int bar, int item) {
    Menu_y = bar ? BOTTOM_ROW : 0;
    Menu_x = item;
    Set_Menu_options();
    x_move = y_move = 0;
}

TEST_F(Mouse, StepsNeedMoreThanTheThresholdTimesTheFactor) {
    struct Case {
        unsigned char where; // 1 grid, 2 bars (doubled), 4 box menu (doubled), 3 view window
        int dx, dy;
        int first, second; // after dx, dy, and after one more mickey the same way
    };
    // On the grid a step needs more than 11 mickeys across or 8 up or down: 11 give 0, and the
    // twelfth gives 333. The box menu doubles this to 22 and 16. The view window keeps the grid's
    // thresholds but has codes of its own: 18, 12, 337 and 329.
    const Case cases[] = {
        {1, 11, 0, 0, 333}, {1, -11, 0, 0, 331}, {1, 0, 8, 0, 336},   {1, 0, -8, 0, 328},
        {4, 22, 0, 0, 333}, {4, 0, 16, 0, 336},  {4, 0, -16, 0, 328}, {3, 11, 0, 0, 18},
        {3, -11, 0, 0, 12}, {3, 0, 8, 0, 337},   {3, 0, -8, 0, 329},
    };
    for (const Case& c : cases) {
        input_fixture::start(true);
        WHERE_CURSOR = c.where;
        EXPECT_EQ(poll_after(c.dx, c.dy), c.first) << int(c.where) << " " << c.dx << c.dy;
        EXPECT_EQ(poll_after(c.dx > 0   ? 1
                             : c.dx < 0 ? -1
                                        : 0,
                             c.dy > 0   ? 1
                             : c.dy < 0 ? -1
                                        : 0),
                  c.second)
            << int(c.where) << " " << c.dx << c.dy;
        EXPECT_EQ(Check_mouse(), 0); // the step used the motion up
    }
}

TEST_F(Mouse, OnTheBarsTwentyThreeMickeysMakeAStep) {
    marker_on(1, 0);
    EXPECT_EQ(poll_after(22, 0), 0);
    EXPECT_EQ(poll_after(1, 0), 333);
    // Through the dispatcher the step moves the marker.
    mouse_move(23, 0);
    // The 333 above was only returned to the test, not dispatched, so Menu_x is still 0 and this
    // one turn makes it 1.
    input_fixture::turn();
    EXPECT_EQ(Menu_x, 1);
}

TEST_F(Mouse, SensitivityScalesTheThreshold) {
    // Each axis has its own factor: 11 * 2 = 22 and 8 * 3 = 24, and only the mickey beyond that
    // gives the step.
    mouse_movement_x = 2;
    mouse_movement_y = 3;
    EXPECT_EQ(poll_after(22, 0), 0);
    EXPECT_EQ(poll_after(1, 0), 333);
    EXPECT_EQ(poll_after(0, 24), 0);
    EXPECT_EQ(poll_after(0, 1), 336);
}

TEST_F(Mouse, MotionBelowTheThresholdAddsUpAndReversalCancelsIt) {
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(poll_after(1, 0), 0);
    EXPECT_EQ(x_move, 11);
    // Signed motion adds up in x_move: 11 - 11 = 0, then -11 is not yet past the threshold, and
    // -12 gives 331 and clears the sum.
    EXPECT_EQ(poll_after(-11, 0), 0); // back to nothing
    EXPECT_EQ(poll_after(-11, 0), 0);
    EXPECT_EQ(poll_after(-1, 0), 331);
    EXPECT_EQ(x_move, 0);
}

TEST_F(Mouse, ClicksGiveEnterAndDel) {
    struct Case {
        unsigned char leftie;
        int button;
        int code;
    };
    // 13 is Enter and 339 is Del; LEFTIE_MOUSE swaps the two buttons. A click is reported by one
    // poll only, so the next returns 0.
    const Case cases[] = {{0, 0, 13}, {0, 1, 339}, {1, 0, 339}, {1, 1, 13}};
    for (const Case& c : cases) {
        LEFTIE_MOUSE = c.leftie;
        mouse_click(c.button);
        EXPECT_EQ(Check_mouse(), c.code) << int(c.leftie) << c.button;
        EXPECT_EQ(Check_mouse(), 0);
    }
}

TEST_F(Mouse, BothButtonsReleasedInOnePollGiveDel) {
    mouse_click(0);
    mouse_click(1);
    EXPECT_EQ(Check_mouse(), 339);
}

// Each motion here would be a step by itself, 12 over 11, 9 over 8 and 17 over the box menu's 16,
// but a poll returns one code and the click's comes first.
TEST_F(Mouse, AClickInTheSamePollAsAStepWins) {
    mouse_click(0);
    EXPECT_EQ(poll_after(12, 0), 13);
    mouse_click(1);
    EXPECT_EQ(poll_after(0, -9), 339);
    WHERE_CURSOR = 4;
    mouse_click(0);
    EXPECT_EQ(poll_after(0, 17), 13);
}

TEST_F(Mouse, HeldButtonsTurnStepsIntoDragCodes) {
    struct Case {
        unsigned char leftie;
        int button;
        int dx, dy;
        int code;
    };
    // Drags with the left button start at 500 and with the right one at 600, plus 0 to 3 for
    // right, left, up and down. LEFTIE_MOUSE swaps the hundreds, so button 0 then gives 600.
    const Case cases[] = {{0, 0, 12, 0, 500}, {0, 0, -12, 0, 501}, {0, 0, 0, -9, 502},
                          {0, 0, 0, 9, 503},  {0, 1, 12, 0, 600},  {0, 1, -12, 0, 601},
                          {0, 1, 0, -9, 602}, {0, 1, 0, 9, 603},   {1, 0, 12, 0, 600},
                          {1, 1, 12, 0, 500}};
    for (const Case& c : cases) {
        input_fixture::start(true);
        LEFTIE_MOUSE = c.leftie;
        mouse_down(c.button);
        EXPECT_EQ(poll_after(c.dx, c.dy), c.code) << c.code;
    }
}

TEST_F(Mouse, BothButtonsHeldGiveAPlainStep) {
    mouse_down(0);
    mouse_down(1);
    EXPECT_EQ(poll_after(12, 0), 333);
}

TEST_F(Mouse, StepsAgainstTheVisibleEdgesGiveNothing) {
    struct Case {
        float* cursor;
        int* edge;
        int dx, dy;
    };
    // Mouse y grows downwards and cursor_y upwards, so dy = 9 at min_y_position pushes against the
    // lower edge. The upper edge is not in this table because a step over it enters the lower bar.
    const Case cases[] = {{&cursor_x, &max_x_position, 12, 0},
                          {&cursor_x, &min_x_position, -12, 0},
                          {&cursor_y, &min_y_position, 0, 9}};
    for (const Case& c : cases) {
        input_fixture::start(true);
        *c.cursor = static_cast<float>(*c.edge);
        EXPECT_EQ(poll_after(c.dx, c.dy), 0);
        // Motion against an edge is dropped, not saved up, so that moving back needs no more than
        // the usual threshold.
        EXPECT_EQ(x_move, 0);
        EXPECT_EQ(y_move, 0);
    }
}

TEST_F(Mouse, AVerticalStepOverridesAHorizontalOneInTheSamePoll) {
    // At the lower edge the downward step is refused, and the horizontal one, which alone would
    // give 333, is lost with it.
    cursor_y = static_cast<float>(min_y_position);
    EXPECT_EQ(poll_after(12, 9), 0);
    cursor_y = 0.0f;
    EXPECT_EQ(poll_after(12, 9), 336);
}

// ---- into the lower bar and on the bars ----

TEST_F(Mouse, SteppingUpFromTheTopRowEntersTheLowerBarUnderThePointer) {
    struct Case {
        int pointer_x;
        int item;
    };
    // An item's zone begins exactly at its constant: MOUSE_UP_1 - 1 still gives item 4, and
    // MOUSE_UP_1 gives item 5.
    const Case cases[] = {{0, 0},
                          {MOUSE_BOTTOM_1 - 1, 0},
                          {MOUSE_BOTTOM_1, 1},
                          {MOUSE_FAR_LEFT_1, 2},
                          {MOUSE_FAR_RIGHT_1, 3},
                          {MOUSE_CENTER_1, 4},
                          {MOUSE_UP_1 - 1, 4},
                          {MOUSE_UP_1, 5},
                          {MOUSE_DOWN_1, 6},
                          {MOUSE_LEFT_1, 7},
                          {MOUSE_RIGHT_1, 8},
                          {639, 8}};
    for (const Case& c : cases) {
        input_fixture::start(true);
        cursor_y = static_cast<float>(max_y_position);
        mouse_set_position(c.pointer_x, 100);
        EXPECT_EQ(poll_after(0, -9), -1) << c.pointer_x;
        EXPECT_EQ(WHERE_CURSOR, 2);
        EXPECT_EQ(Menu_y, BOTTOM_ROW);
        EXPECT_EQ(Menu_x, c.item) << c.pointer_x;
        EXPECT_EQ(x_move, 0);
        EXPECT_EQ(y_move, 0);
        // The driver's position is now on the marker.
        int x, y, b;
        mouse_get_position(&x, &y, &b);
        EXPECT_EQ(x, MOUSE_BOTTOM_ROW_OPTIONS[c.item]);
    }
}

TEST_F(Mouse, SteppingUpFromThePicturesTopEdgeAlsoEntersTheBar) {
    cursor_y = static_cast<float>(TOP);
    // The visible edge is put 5 above TOP, so only the picture's own edge can cause the change.
    max_y_position = TOP + 5;
    EXPECT_EQ(poll_after(0, -9), -1);
    // The dispatcher hands -1 on to the marker, which stays where it is.
    input_fixture::turn();
    EXPECT_EQ(WHERE_CURSOR, 2);
}

TEST_F(Mouse, ClicksOnTheBarsPickTheMarkedItem) {
    struct Case {
        int bar, item, code;
    };
    const Case cases[] = {{0, 0, 289}, {0, 1, 412}, {0, 4, 281}, {0, 6, 291},
                          {1, 4, 99},  {1, 5, 404}, {1, 8, 407}};
    for (const Case& c : cases) {
        input_fixture::start(true);
        marker_on(c.bar, c.item);
        // Five mickeys are too few for a step; the click has to throw them away, or they would
        // count towards the next one.
        mouse_move(5, 0);
        mouse_click(0);
        EXPECT_EQ(Check_mouse(), c.code) << c.bar << " " << c.item;
        EXPECT_EQ(x_move, 0);
    }
    // Enter on the Edit item gives Alt-E's code.
    marker_on(0, 1);
    platform_testing::type_codes({13});
    EXPECT_EQ(Get_input(), 274);
}

TEST_F(Mouse, OnlyALeftClickActsOnTheBars) {
    marker_on(0, 2);
    mouse_click(1);
    EXPECT_EQ(Check_mouse(), 0);
    mouse_click(1);
    // On the grid a click in the same poll hides the step; here the right click means nothing, so
    // the step comes through.
    EXPECT_EQ(poll_after(23, 0), 333);
}

TEST_F(Mouse, VerticalStepsOnTheBars) {
    marker_on(0, 3);
    EXPECT_EQ(poll_after(0, 17), 336); // upper bar: down to the lower bar
    EXPECT_EQ(poll_after(0, -17), 328);
    marker_on(1, 3);
    // The poll itself leaves the bar, so there is no code to return, and the 5 sideways mickeys
    // are dropped. The driver is put back on the grid cursor, with a y 16 greater than
    // prev_y_cursor.
    EXPECT_EQ(poll_after(5, 17), 0); // lower bar: back onto the grid
    EXPECT_EQ(WHERE_CURSOR, 1);
    EXPECT_EQ(x_move, 0);
    EXPECT_EQ(y_move, 0);
    int x, y, b;
    mouse_get_position(&x, &y, &b);
    EXPECT_EQ(x, prev_x_cursor);
    EXPECT_EQ(y, prev_y_cursor + 16);
}

TEST_F(Mouse, ClickingTheEditItemOpensTheEditMenu) {
    marker_on(0, 1);
    mouse_click(0);
    platform_testing::type_codes({27}); // leave the edit menu at once
    input_fixture::turn();
    EXPECT_EQ(WHERE_CURSOR, 1);
    EXPECT_EQ(Get_input(), 0);
}

// ---- the grid cursor picture ----

std::vector<int> grid_area_pixels() {
    // getpixel counts from the viewport's corner, so y = 0 is the first row below the two menu
    // bars. The viewport stays set after the return.
    setviewport(0, 2 * text_2_height + 1, max_x_screen, max_y_screen - text_0_height - 1, 1);
    std::vector<int> pixels;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 640; ++x)
            pixels.push_back(getpixel(x, y));
    return pixels;
}

TEST_F(Mouse, CursorPictureIsACrossPutByExclusiveOr) {
    ASSERT_FALSE(cursor_here.empty());
    const std::vector<int> shown = grid_area_pixels();
    // set_mouse(2) flips the picture where it stands: the first call takes it off, the second puts
    // the same pixels back.
    set_mouse(2);
    const std::vector<int> hidden = grid_area_pixels();
    EXPECT_NE(shown, hidden);
    set_mouse(2);
    EXPECT_EQ(grid_area_pixels(), shown);
    // Moving away and back leaves the screen as it was.
    cursor_x += 1.0f;
    set_mouse(1);
    EXPECT_NE(grid_area_pixels(), shown);
    cursor_x -= 1.0f;
    set_mouse(1);
    EXPECT_EQ(grid_area_pixels(), shown);
}

TEST_F(Mouse, CursorSitsOnItsStitchAndTheDriverFollowsIt) {
    cursor_x = 3.0f;
    cursor_y = -2.0f;
    set_mouse(1);
    float sx, sy;
    // calc_3d counts 10 units to a stitch, so the stitch at 3, -2 is passed as 30, -20.
    calc_3d(30.0, -20.0, &sx, &sy);
    EXPECT_EQ(prev_x_cursor, static_cast<int>(sx));
    EXPECT_EQ(prev_y_cursor, static_cast<int>(sy));
    int x, y, b;
    mouse_get_position(&x, &y, &b);
    EXPECT_EQ(x, prev_x_cursor);
    EXPECT_EQ(y, prev_y_cursor + 16);
    mouse_set_position(0, 0);
    // set_mouse(4) also brings the driver back to the cursor, here after it was sent to 0, 0.
    set_mouse(4);
    mouse_get_position(&x, &y, &b);
    EXPECT_EQ(x, prev_x_cursor);
}

TEST_F(Mouse, WithoutTheDriverThePictureStillWorksAndThePositionIsLeftAlone) {
    USING_MOUSE = 0;
    mouse_set_position(7, 7);
    cursor_x = 2.0f;
    set_mouse(1);
    int x, y, b;
    mouse_get_position(&x, &y, &b);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

TEST_F(Mouse, UndoGivesThePictureBack) {
    Undo_cursor_here();
    EXPECT_TRUE(cursor_here.empty());
    set_mouse(1); // nothing left to put: no drawing, no crash
}

// ---- the option-line marker of the picture view ----

TEST_F(Mouse, ScaleOptionMarkerMovesBetweenOptions) {
    setactivepage(0);
    setviewport(0, 0, max_x_screen, max_y_screen, 1);
    const int at_0 = getpixel(SCALE_OPTIONS[0] + 1, 1);
    // The second argument is the option that the marker leaves; -9 matches none, as nothing is
    // marked yet. The call with 3 and 0 then restores option 0 and marks option 3.
    Set_Scale_options(0, -9);
    EXPECT_NE(getpixel(SCALE_OPTIONS[0] + 1, 1), at_0);
    Set_Scale_options(3, 0);
    EXPECT_EQ(getpixel(SCALE_OPTIONS[0] + 1, 1), at_0);
    EXPECT_EQ(getpixel(SCALE_OPTIONS[3] + 1, 1), 15);
}

} // namespace
