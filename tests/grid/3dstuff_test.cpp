// The screen projection: where world points land, how the pan moves them, and that the
// stored depth does not drift.
#include <gtest/gtest.h>

#include "grid/3dstuff.h"
#include "shell/metrics.h"
#include "shell/program_state.h"
#include "shell/view_cursor.h"

namespace {

// Checks calc_3d, which turns world coordinates into screen pixels, on the state
// initialize_3d_stuff leaves and after the tests change the pan or screen height. Ten world units
// are one grid unit, about 11.4 pixels across and 8.3 down. Project calls calc_3d and returns both
// results, and the fixture resets the program state before each test.
struct Point {
    float x, y;
};
Point project(double x, double y) {
    Point p{};
    calc_3d(x, y, &p.x, &p.y);
    return p;
}

class Projection : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset_program_state();
        mx = 5.0f; // initialisation clears the pan
        my = -7.0f;
        initialize_3d_stuff();
    }
};

TEST_F(Projection, InitialisationClearsThePanAndDepthOffsets) {
    EXPECT_EQ(mx, 0.0f);
    EXPECT_EQ(my, 0.0f);
    EXPECT_EQ(mz, 0.0f);
}

TEST_F(Projection, OriginAndUnitStepsOnTheEgaScreen) {
    Point o = project(0, 0);
    EXPECT_NEAR(o.x, 319.1f, 0.05f);
    EXPECT_NEAR(o.y, 174.2f, 0.05f);
    Point right = project(10, 0);
    EXPECT_NEAR(right.x - o.x, 11.425f, 0.001f);
    EXPECT_EQ(right.y, o.y);
    Point up = project(0, 10);
    EXPECT_NEAR(o.y - up.y, 8.323f, 0.001f); // world y grows upward
    EXPECT_EQ(up.x, o.x);
}

TEST_F(Projection, OriginOnA480LineScreen) {
    max_y_screen = 479;
    Point o = project(0, 0);
    EXPECT_NEAR(o.x, 319.1f, 0.05f);
    EXPECT_NEAR(o.y, 239.5f, 0.05f);
    EXPECT_NEAR(o.y - project(0, 10).y, 8.325f, 0.001f);
}

TEST_F(Projection, PanMovesEveryPointByWholeUnits) {
    // Taken while the pan is still zero, so each difference is the effect of mx and my alone: 3 *
    // 11.425 = 34.275 pixels in x and 2 * 8.323 = 16.646 in y.
    const Point before[] = {project(0, 0), project(-2000, 1500), project(30, -40)};
    mx = 30.0f; // three units: the picture moves three units to the left
    my = 20.0f; // two units up
    const Point after[] = {project(0, 0), project(-2000, 1500), project(30, -40)};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(before[k].x - after[k].x, 3 * 11.425f, 0.01f) << k;
        EXPECT_NEAR(before[k].y - after[k].y, 2 * 8.323f, 0.01f) << k;
    }
}

TEST_F(Projection, PointsFarOffTheScreenAreStillProjected) {
    // At 11.425 pixels per ten units this lands near 319 - 36560 = -36241, so the result must not
    // be clamped to the screen.
    Point far_left = project(-32000, 0);
    Point far_down = project(0, -24000);
    EXPECT_LT(far_left.x, -30000.0f);
    EXPECT_GT(far_down.y, 16000.0f);
}

TEST_F(Projection, RepeatedCallsGiveTheSameResult) {
    Point first = project(1234, -567);
    for (int k = 0; k < 1000; ++k)
        project(k * 10.0, -k * 10.0);
    // Compared exactly, since even a tiny offset accumulated over the calls between would show
    // here.
    Point again = project(1234, -567);
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
}

} // namespace
