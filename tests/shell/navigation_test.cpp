// The view navigation commands and the grid cursor's single-stitch moves, driven
// through the dispatcher with the event codes the keyboard and the menu bars produce.
#include <gtest/gtest.h>

#include "shell/input_fixture.h"

using input_fixture::dispatch;
using input_fixture::turn;

namespace {

// Screen coordinates as calc_3d returns them, kept as floats so that two positions can be compared
// closely.
struct Screen_point {
    float x, y;
};
// calc_3d is given tenths of a position unit, hence the factor 10, the same scale that mx and my
// use. The result depends on the current view as well as on the cursor, so equal points before and
// after a pan mean the cursor kept its spot on the glass.
Screen_point cursor_on_screen() {
    Screen_point p{};
    calc_3d(cursor_x * 10.0, cursor_y * 10.0, &p.x, &p.y);
    return p;
}

// Each test begins from a fresh start() with the default stitch size. The NavigationGauge tests do
// without this fixture because they pass their own stitch sizes to start().
class Navigation : public ::testing::Test {
  protected:
    void SetUp() override { input_fixture::start(); }
};

TEST_F(Navigation, StartViewShowsTheCentreAndItsVisibleRange) {
    // The first drawing around the centre (0, 1) with V = H = 1.
    EXPECT_EQ(CENTER_X, 0);
    // The picture has an even number of rows, 240 down to -239, so the middle row used here is 1
    // and not 0. Later expectations for center_y and my count from this 1.
    EXPECT_EQ(CENTER_Y, 1);
    EXPECT_EQ(min_x_position, -28);
    EXPECT_EQ(max_x_position, 27);
    EXPECT_LT(min_y_position, 0);
    EXPECT_GT(max_y_position, 0);
}

// From TOP - 4, that is 236, a page of ten would reach 246, so the cursor must be cut off at 240.
// The turn before the second press lets the first one settle, and that press must then change
// nothing.
TEST_F(Navigation, PageUpNearTheTopEndsExactlyOnTheTop) {
    dispatch(388); // Ctrl-PgUp: the view to the top
    turn();
    cursor_y = static_cast<float>(TOP - 4);
    dispatch(329);
    EXPECT_EQ(cursor_y, TOP);
    turn();
    const float centre = center_y;
    dispatch(329);
    EXPECT_EQ(cursor_y, TOP);
    EXPECT_EQ(center_y, centre);
    EXPECT_EQ(REDRAW, 0);
}

TEST_F(Navigation, PageUpInTheMiddleMovesOnlyTheCursor) {
    dispatch(329);
    EXPECT_EQ(cursor_y, 10.0f);
    EXPECT_EQ(center_y, 1.0f);
    EXPECT_EQ(my, 0.0f);
    EXPECT_EQ(REDRAW, 0);
}

// Three rows below the visible top, a page of ten ends seven rows beyond it. The view pans by the
// whole ten, not by the seven missing: the centre goes from 1 to 11 and my to -10 * 10 = -100.
// Cursor and view move equally, so the screen point stays the same.
TEST_F(Navigation, PageUpNearTheVisibleTopPansAndKeepsTheCursorOnItsSpot) {
    cursor_y = static_cast<float>(max_y_position - 3);
    set_mouse(1);
    const Screen_point before = cursor_on_screen();
    dispatch(329);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(cursor_y, max_y_position + 7);
    EXPECT_EQ(center_y, 11.0f);
    EXPECT_EQ(my, -100.0f);
    const Screen_point after = cursor_on_screen();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

TEST_F(Navigation, PageDownLeftRightMirrorPageUp) {
    struct Case {
        int code;
        float dx, dy;
    };
    const Case cases[] = {{337, 0, -10}, {12, -10, 0}, {18, 10, 0}};
    for (const Case& c : cases) {
        // Starting over for each case puts the cursor back at 0, so the offsets in the table are
        // also the final positions.
        input_fixture::start();
        dispatch(c.code);
        EXPECT_EQ(cursor_x, c.dx) << c.code;
        EXPECT_EQ(cursor_y, c.dy) << c.code;
        EXPECT_EQ(REDRAW, 0) << c.code;
    }
}

TEST_F(Navigation, PageRightAtTheVisibleEdgePansTen) {
    cursor_x = static_cast<float>(max_x_position);
    dispatch(18);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(center_x, 10.0f);
    EXPECT_EQ(mx, 100.0f);
    // No turn has run since the pan, so max_x_position still holds the old edge: 27 + 10 = 37.
    EXPECT_EQ(cursor_x, max_x_position + 10);
}

// The cursor is set to -317; ten further left would be -327, so it must stop at LEFT, -320.
TEST_F(Navigation, PageLeftNearTheLeftEdgeStopsOnIt) {
    dispatch(375); // Ctrl-Home
    turn();
    cursor_x = static_cast<float>(LEFT + 3);
    dispatch(12);
    EXPECT_EQ(cursor_x, LEFT);
    turn();
    dispatch(12);
    EXPECT_EQ(cursor_x, LEFT);
    EXPECT_EQ(REDRAW, 0);
}

TEST_F(Navigation, JumpsPutTheCentreOneMarginShortOfTheEdge) {
    struct Case {
        int code;
        float centre_x, centre_y;
    };
    // V = H = 1: the margin is 10 position units.
    const Case cases[] = {{388, 0, 230}, {374, 0, -229}, {373, 309, 1}, {375, -310, 1}};
    // The centres are the picture's edges moved inward by ten: 240 - 10, -239 + 10, 319 - 10 and
    // -320 + 10. For the jump to the top, my is -10 * (230 - 1) = -2290, because the view starts
    // at row 1.
    for (const Case& c : cases) {
        input_fixture::start();
        dispatch(c.code);
        EXPECT_EQ(center_x, c.centre_x) << c.code;
        EXPECT_EQ(center_y, c.centre_y) << c.code;
        EXPECT_EQ(mx, 10.0f * center_x) << c.code;
        EXPECT_EQ(my, -10.0f * (center_y - 1.0f)) << c.code;
        EXPECT_EQ(REDRAW, 1) << c.code;
        EXPECT_GE(cursor_x, LEFT);
        EXPECT_LE(cursor_x, RIGHT);
        EXPECT_GE(cursor_y, BOTTOM);
        EXPECT_LE(cursor_y, TOP);
    }
}

// Only three whole stitches of width 3 fit into the margin of 10, so it shrinks to 9.
TEST(NavigationGauge, FarLeftWithWideStitchesKeepsWholeStitchesOfMargin) {
    input_fixture::start(false, 3, 1);
    dispatch(375);
    EXPECT_EQ(center_x, LEFT + 9.0f);
    EXPECT_EQ(cursor_x, LEFT + 9.0f); // the cursor keeps its place in the view
}

// A stitch 12 high does not fit into the margin of 10 even once, so the margin becomes 0 and the
// centre lands on the edge itself.
TEST(NavigationGauge, JumpWithAStitchLargerThanTheMarginGoesToTheEdge) {
    input_fixture::start(false, 1, 12);
    dispatch(388);
    EXPECT_EQ(center_y, static_cast<float>(TOP));
}

TEST_F(Navigation, TopJumpTwiceStaysPut) {
    dispatch(388);
    turn();
    const float centre = center_y;
    dispatch(388);
    EXPECT_EQ(center_y, centre);
}

// Scrolling up is refused as soon as the top edge is in view, although the centre is still ten
// rows short of it. Scrolling down follows a different rule, tested below.
TEST_F(Navigation, ScrollUpRefusesWhenTheTopEdgeIsVisible) {
    dispatch(388);
    turn();
    ASSERT_GE(max_y_position, TOP);
    const float centre = center_y;
    dispatch(404);
    EXPECT_EQ(center_y, centre);
    EXPECT_EQ(REDRAW, 0);
}

TEST_F(Navigation, ScrollUpPansThirtyRows) {
    dispatch(404);
    EXPECT_EQ(center_y, 31.0f);
    EXPECT_EQ(cursor_y, 30.0f);
    EXPECT_EQ(my, -300.0f);
    EXPECT_EQ(REDRAW, 1);
}

// From -229 a scroll of thirty would pass the bottom, so the centre stops at -239 after ten rows.
// Only with the centre on the edge is the command refused.
TEST_F(Navigation, ScrollDownGoesOnWithTheBottomVisibleUntilTheCentreIsOnIt) {
    dispatch(374);
    turn();
    ASSERT_EQ(center_y, -229.0f);
    ASSERT_LE(min_y_position, BOTTOM);
    dispatch(405);
    EXPECT_EQ(center_y, static_cast<float>(BOTTOM));
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(cursor_y, static_cast<float>(BOTTOM));
    turn();
    dispatch(405);
    EXPECT_EQ(center_y, static_cast<float>(BOTTOM));
    EXPECT_EQ(REDRAW, 0);
}

// The loops are long enough to cross 319 columns from the centre to the right edge, then all 639
// back to the left one. A turn after each scroll brings the view up to date before the next.
TEST_F(Navigation, ScrollRightAndLeftStopAtTheEdges) {
    for (int k = 0; k < 12; ++k) {
        dispatch(407);
        turn();
    }
    EXPECT_EQ(center_x, static_cast<float>(RIGHT));
    EXPECT_EQ(cursor_x, static_cast<float>(RIGHT));
    for (int k = 0; k < 30; ++k) {
        dispatch(406);
        turn();
    }
    EXPECT_EQ(center_x, static_cast<float>(LEFT));
    EXPECT_EQ(cursor_x, static_cast<float>(LEFT));
}

TEST_F(Navigation, CentreReturnsFromAnyPanning) {
    const int codes[] = {388, 407, 407, 329, 18, 373};
    for (int code : codes) {
        dispatch(code);
        turn();
    }
    // Without these checks the test could pass on a view that had never left the centre.
    ASSERT_NE(center_x, 0.0f);
    ASSERT_NE(center_y, 1.0f);
    // The second key finds the view already centred and must still ask for a redraw.
    for (int key : {'c', 'C'}) {
        dispatch(key);
        EXPECT_EQ(center_x, static_cast<float>(CENTER_X));
        EXPECT_EQ(center_y, static_cast<float>(CENTER_Y));
        EXPECT_EQ(mx, 0.0f);
        EXPECT_EQ(my, 0.0f);
        EXPECT_EQ(REDRAW, 1);
        turn();
    }
}

// Scrolling up leaves the cursor at 30 and the centre at 31; centring must move both back and keep
// the difference of -1.
TEST_F(Navigation, CentreKeepsTheCursorWhereItIsInTheView) {
    dispatch(404);
    turn();
    const float offset = cursor_y - center_y;
    dispatch('c');
    EXPECT_EQ(cursor_y - center_y, offset);
}

TEST_F(Navigation, CommandsFromTheMenuBarTakeTheMarkerAway) {
    dispatch(306); // Alt-M: the marker on the lower bar
    ASSERT_EQ(WHERE_CURSOR, 2);
    dispatch(404);
    EXPECT_EQ(WHERE_CURSOR, 1);
    EXPECT_EQ(center_y, 31.0f);
}

// ---- the grid cursor ----

TEST_F(Navigation, ArrowsAndTheirLettersMoveOneStitch) {
    struct Case {
        int code;
        float dx, dy;
    };
    const Case cases[] = {{328, 0, 1},  {'U', 0, 1},  {'u', 0, 1},  {336, 0, -1},
                          {'D', 0, -1}, {'d', 0, -1}, {333, 1, 0},  {'R', 1, 0},
                          {'r', 1, 0},  {331, -1, 0}, {'L', -1, 0}, {'l', -1, 0}};
    for (const Case& c : cases) {
        cursor_x = cursor_y = 0.0f;
        dispatch(c.code);
        EXPECT_EQ(cursor_x, c.dx) << c.code;
        EXPECT_EQ(cursor_y, c.dy) << c.code;
        EXPECT_EQ(REDRAW, 0) << c.code;
    }
}

TEST(NavigationGauge, ArrowsStepByTheStitchSize) {
    input_fixture::start(false, 5, 6);
    const float x0 = cursor_x, y0 = cursor_y;
    dispatch(333);
    dispatch(328);
    EXPECT_EQ(cursor_x, x0 + 5);
    EXPECT_EQ(cursor_y, y0 + 6);
}

// TOP is the limit of the picture, not just of the view, so there is nothing to pan to.
TEST_F(Navigation, UpOnTheTopRowDoesNothing) {
    dispatch(388);
    turn();
    cursor_y = static_cast<float>(TOP);
    const float centre = center_y;
    dispatch(328);
    EXPECT_EQ(cursor_y, TOP);
    EXPECT_EQ(center_y, centre);
    EXPECT_EQ(REDRAW, 0);
}

TEST_F(Navigation, UpOnTheVisibleTopRowPansOneStitch) {
    cursor_y = static_cast<float>(max_y_position);
    dispatch(328);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(center_y, 2.0f);
    EXPECT_EQ(cursor_y, max_y_position + 1);
    EXPECT_EQ(my, -10.0f);
}

TEST_F(Navigation, EdgeMovesPanAtEachVisibleEdge) {
    struct Case {
        int code;
        int* edge;
        float* cursor;
        float* centre;
        float step;
    };
    // Pointers let one loop body serve both axes. They are read after start(), so each case uses
    // fresh values, and the edge compared at the end is still the one from before the pan.
    const Case cases[] = {{336, &min_y_position, &cursor_y, &center_y, -1},
                          {333, &max_x_position, &cursor_x, &center_x, 1},
                          {331, &min_x_position, &cursor_x, &center_x, -1}};
    for (const Case& c : cases) {
        input_fixture::start();
        *c.cursor = static_cast<float>(*c.edge);
        const float centre = *c.centre;
        dispatch(c.code);
        EXPECT_EQ(REDRAW, 1) << c.code;
        EXPECT_EQ(*c.centre, centre + c.step) << c.code;
        EXPECT_EQ(*c.cursor, *c.edge + c.step) << c.code;
    }
}

// Home goes to the larger of min_x_position and LEFT, End to the smaller of max_x_position and
// RIGHT. With -28 to 27 visible, LEFT = -20 and RIGHT = 15 become the stops.
TEST_F(Navigation, HomeAndEndStayInTheVisiblePartOfThePicture) {
    dispatch(327);
    EXPECT_EQ(cursor_x, static_cast<float>(min_x_position));
    dispatch('e');
    EXPECT_EQ(cursor_x, static_cast<float>(max_x_position));
    // A narrower picture whose left edge is in view.
    LEFT = -20;
    dispatch('H');
    EXPECT_EQ(cursor_x, -20.0f);
    RIGHT = 15;
    dispatch(335);
    EXPECT_EQ(cursor_x, 15.0f);
    EXPECT_EQ(REDRAW, 0);
}

// The marker is first given a leftover place on the upper bar, which Alt-M from the grid must
// ignore. Menu_x is an item index, whereas prev_x_menu holds the pixel column.
TEST_F(Navigation, AltMPutsTheMarkerOnTheLowerBarsFirstItem) {
    Menu_x = 5;
    Menu_y = 0;
    dispatch(306);
    EXPECT_EQ(WHERE_CURSOR, 2);
    EXPECT_EQ(Menu_x, 0);
    EXPECT_EQ(Menu_y, BOTTOM_ROW);
    EXPECT_EQ(prev_x_menu, MOUSE_TOP_1);
}

TEST_F(Navigation, NothingWaitingChangesNothing) {
    const float x = cursor_x, y = cursor_y, cx = center_x, cy = center_y;
    turn();
    EXPECT_EQ(cursor_x, x);
    EXPECT_EQ(cursor_y, y);
    EXPECT_EQ(center_x, cx);
    EXPECT_EQ(center_y, cy);
    EXPECT_EQ(REDRAW, 0);
}

} // namespace
