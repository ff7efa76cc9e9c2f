// The gauge calculation: step sizes, finished size, extent and centre in the new units.
#include "edit/infostuf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/spies.h"
#include "grid/findrow.h"
#include "platform/testing.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/program_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Gauge_case {
    float spi, rpi;
    int V, H;
};

// Step sizes of the gauges the program is known for, including the one where the
// single-precision quotient decides (12 / 10 gives 5 and 6, not 6 and 7).
const Gauge_case gauge_cases[] = {
    {10.0f, 10.0f, 1, 1}, {14.0f, 7.0f, 1, 2},    {10.0f, 14.0f, 4, 3}, {10.5f, 7.0f, 2, 3},
    {12.0f, 10.0f, 5, 6}, {15.0f, 10.0f, 2, 3},   {20.0f, 10.0f, 1, 2}, {10.0f, 12.0f, 6, 5},
    {7.0f, 5.0f, 3, 4},   {11.0f, 10.0f, 10, 11},
};

class Step_sizes : public ::testing::TestWithParam<Gauge_case> {};

TEST_P(Step_sizes, FollowTheGauge) {
    const Gauge_case& c = GetParam();
    int V = 0, H = 0;
    step_sizes_for_gauge(c.spi, c.rpi, &V, &H);
    EXPECT_EQ(V, c.V) << c.spi << " x " << c.rpi;
    EXPECT_EQ(H, c.H) << c.spi << " x " << c.rpi;
}

INSTANTIATE_TEST_SUITE_P(Gauges, Step_sizes, ::testing::ValuesIn(gauge_cases));

// The whole grid at 1 x 1 steps, as start-up leaves it.
void full_grid_at_unit_steps() {
    Vertical_step_size = Horizontal_step_size = 1;
    Image_width = 640;
    Image_height = 480;
    start_i = 0, end_i = 639, start_j = 0, end_j = 479;
    TOP = 240, BOTTOM = -239, LEFT = -320, RIGHT = 319;
}

TEST(Calculate_Gauge, RescalesTheExtentAndCentresIt) {
    full_grid_at_unit_steps();
    Stitchs_per_inch = 12.0f;
    Rows_per_inch = 10.0f;
    Calculate_Gauge();
    EXPECT_EQ(Vertical_step_size, 5);
    EXPECT_EQ(Horizontal_step_size, 6);
    EXPECT_EQ(TOP, 1440);
    EXPECT_EQ(BOTTOM, -1434);
    EXPECT_EQ(LEFT, -1600);
    EXPECT_EQ(RIGHT, 1595);
    // 1440 - 2874 / 2 = 3, half a row more; 1595 - 3195 / 2 = -2, half a column more.
    EXPECT_EQ(CENTER_Y, 6);
    EXPECT_EQ(CENTER_X, 0);
    EXPECT_EQ(start_i, 0);
    EXPECT_EQ(end_j, 479);

    // And back: the edges return to their 1 x 1 places, the centre to (0, 1).
    Stitchs_per_inch = Rows_per_inch = 10.0f;
    Calculate_Gauge();
    EXPECT_EQ(TOP, 240);
    EXPECT_EQ(BOTTOM, -239);
    EXPECT_EQ(LEFT, -320);
    EXPECT_EQ(RIGHT, 319);
    EXPECT_EQ(CENTER_X, 0);
    EXPECT_EQ(CENTER_Y, 1);
    EXPECT_FLOAT_EQ(Inches_wide, 64.0f);
    EXPECT_FLOAT_EQ(Inches_high, 48.0f);
}

TEST(Calculate_Gauge, GivesTheFinishedSize) {
    full_grid_at_unit_steps();
    Image_width = 100;
    Image_height = 70;
    Stitchs_per_inch = 10.0f;
    Rows_per_inch = 7.0f;
    Calculate_Gauge();
    EXPECT_FLOAT_EQ(Inches_wide, 10.0f);
    EXPECT_FLOAT_EQ(Inches_high, 10.0f);
}

// Gauges close together ask for enormous factors; far apart ones for enormous ratios.
// Either way the steps stay small enough for the grid's edges, ten times over in world
// units, to fit an int, and the cell keeps the gauge's shape closely.
TEST(Step_sizes, StayInRangeForCloseAndDistantGauges) {
    const float pairs[][2] = {{10.05f, 10.0f},        {10.000001f, 10.0f}, {10.0f, 10.000001f},
                              {3.0000002f, 3.0f},     {1000.5f, 1.0f},     {9999999.0f, 0.00001f},
                              {0.00001f, 9999999.0f}, {1.0001f, 1.0f},     {640.3f, 639.9f}};
    for (const auto& p : pairs) {
        int V = 0, H = 0;
        step_sizes_for_gauge(p[0], p[1], &V, &H);
        SCOPED_TRACE(testing::Message() << p[0] << " x " << p[1]);
        ASSERT_GE(V, 1);
        ASSERT_GE(H, 1);
        ASSERT_LE(V, MAX_STEP_SIZE);
        ASSERT_LE(H, MAX_STEP_SIZE);
        EXPECT_LT(10LL * 320 * V, 1LL << 24); // exact in a float, far inside an int
        EXPECT_LT(10LL * 240 * H, 1LL << 24);
        const double shape = static_cast<double>(H) / V;
        const double gauge = static_cast<double>(p[0]) / p[1];
        if (gauge < MAX_STEP_SIZE && gauge > 1.0 / MAX_STEP_SIZE) {
            EXPECT_NEAR(shape / gauge, 1.0, 2.0 / MAX_STEP_SIZE);
        }
    }
}

TEST(Step_sizes, CloseGaugesKeepTheirOwnFactorWhileItFits) {
    // 10.05 / 10 rounds to a float a little above 1.005: a factor just under 200.
    const float t = 10.05f / 10.0f;
    const int factor = static_cast<int>(std::ceil(1.0L / (static_cast<long double>(t) - 1)));
    int V = 0, H = 0;
    step_sizes_for_gauge(10.05f, 10.0f, &V, &H);
    EXPECT_EQ(V, factor);
    EXPECT_GT(V, 190);
    EXPECT_EQ(H, static_cast<int>(static_cast<long double>(10.05f) / 10.0f * factor));
}

TEST(Step_sizes, NonPositiveGaugeGivesSquareCells) {
    const float pairs[][2] = {
        {0.0f, 10.0f}, {10.0f, 0.0f}, {-3.0f, 10.0f}, {NAN, 1.0f}, {INFINITY, 1.0f}};
    for (const auto& p : pairs) {
        int V = 7, H = 7;
        step_sizes_for_gauge(p[0], p[1], &V, &H);
        EXPECT_EQ(V, 1);
        EXPECT_EQ(H, 1);
    }
}

// ---- the information menu ----

class Information : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset_program_state();
        spy::reset();
        // A chart of 100 x 70 stitches in the middle of the grid.
        Image_width = 100;
        Image_height = 70;
        start_i = 270, end_i = 369, start_j = 205, end_j = 274;
        LEFT = -50, RIGHT = 49, TOP = 35, BOTTOM = -34;
    }
    void run(int item, std::initializer_list<double> numbers = {},
             std::initializer_list<int> answers = {}) {
        spy::menu_answers = {item};
        spy::numbers.assign(numbers);
        spy::info_answers.assign(answers);
        Information_menu();
    }
};

struct Size_case {
    const char* name;
    int item;
    double number;
    std::vector<int> messages;
    int resized_to; // 0: no resize
};

class Sizes : public Information, public ::testing::WithParamInterface<Size_case> {};

// The refusals come in their order: the grid's limit first, then the same size, then
// the ratio to the current size.
TEST_P(Sizes, AreCheckedInOrder) {
    const Size_case& c = GetParam();
    run(c.item, {c.number});
    EXPECT_EQ(spy::prompts, std::vector<int>{100 + c.item});
    EXPECT_EQ(spy::messages, c.messages);
    if (c.resized_to == 0) {
        EXPECT_TRUE(spy::views.empty());
        EXPECT_EQ(REDRAW, 0);
    } else {
        ASSERT_EQ(spy::views.size(), 1u);
        EXPECT_EQ(spy::views[0].for_what, 40);
        EXPECT_EQ(spy::views[0].what, c.item == 1 ? 101 : 102);
        EXPECT_EQ(spy::views[0].new_size, c.resized_to);
        EXPECT_EQ(REDRAW, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, Sizes,
                         ::testing::Values(Size_case{"width_641", 1, 641, {9}, 0},
                                           Size_case{"width_same", 1, 100, {10}, 0},
                                           Size_case{"width_over_double", 1, 201, {11}, 0},
                                           Size_case{"width_under_half", 1, 49, {11}, 0},
                                           Size_case{"width_half", 1, 50, {}, 50},
                                           Size_case{"width_double", 1, 200, {}, 200},
                                           Size_case{"width_fraction_truncated", 1, 150.9, {}, 150},
                                           Size_case{"width_empty", 1, 0, {}, 0},
                                           Size_case{"height_481", 2, 481, {12}, 0},
                                           Size_case{"height_same", 2, 70, {13}, 0},
                                           Size_case{"height_over_double", 2, 141, {11}, 0},
                                           Size_case{"height_under_half", 2, 34, {11}, 0},
                                           Size_case{"height_half", 2, 35, {}, 35},
                                           Size_case{"height_empty", 2, 0, {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Information, TheGridLimitComesBeforeEverythingElse) {
    Image_width = 640;
    run(1, {641});
    EXPECT_EQ(spy::messages, std::vector<int>{9});
    Image_width = 320; // 641 is also more than twice this
    spy::reset();
    run(1, {641});
    EXPECT_EQ(spy::messages, std::vector<int>{9});
}

TEST_F(Information, FinishedWidthOffersStitchesOrGauge) {
    // 5 inches of a 100-stitch chart at 10 per inch: 50 stitches, or 20 per inch.
    run(5, {5}, {1});
    ASSERT_EQ(spy::info_calls.size(), 1u);
    EXPECT_EQ(spy::info_calls[0].which_way, 101);
    EXPECT_EQ(spy::info_calls[0].first, 50);
    EXPECT_FLOAT_EQ(spy::info_calls[0].second, 20.0f);
    ASSERT_EQ(spy::views.size(), 1u); // exactly half the width is allowed
    EXPECT_EQ(spy::views[0].new_size, 50);
    EXPECT_EQ(spy::views[0].what, 101);
    EXPECT_EQ(Stitchs_per_inch, 10.0f);

    spy::reset();
    run(5, {5}, {2});
    EXPECT_TRUE(spy::views.empty());
    EXPECT_EQ(Stitchs_per_inch, 20.0f);
    EXPECT_EQ(REDRAW, 1);
    // The gauge changed, so did the step sizes.
    EXPECT_EQ(Vertical_step_size, 1);
    EXPECT_EQ(Horizontal_step_size, 2);
    EXPECT_FLOAT_EQ(Inches_wide, 5.0f);

    spy::reset();
    REDRAW = 0;
    run(5, {5}, {0});
    EXPECT_TRUE(spy::views.empty());
    EXPECT_EQ(REDRAW, 0);
}

TEST_F(Information, FinishedSizeGaugeKeepsItsFraction) {
    // 70 rows in 4 inches: 17.5 rows per inch.
    run(6, {4}, {2});
    ASSERT_EQ(spy::info_calls.size(), 1u);
    EXPECT_EQ(spy::info_calls[0].which_way, 102);
    EXPECT_EQ(spy::info_calls[0].first, 40);
    EXPECT_FLOAT_EQ(spy::info_calls[0].second, 17.5f);
    EXPECT_FLOAT_EQ(Rows_per_inch, 17.5f);
}

// 70 stitches to be 3 inches wide: the gauge taken is 70 / 3 = 23.33 per inch, not the
// whole 23 per inch that would make the piece 3.04 inches, so the finished width is the
// one asked for.
TEST_F(Information, FinishedWidthGaugeGivesTheWidthAskedFor) {
    Image_width = 70;
    start_i = 285, end_i = 354;
    LEFT = -35, RIGHT = 34;
    run(5, {3}, {2});
    EXPECT_NEAR(Stitchs_per_inch, 70.0 / 3.0, 1e-5);
    EXPECT_NEAR(Inches_wide, 3.0, 1e-5);
}

struct Finished_case {
    const char* name;
    int item;
    double inches;
    std::vector<int> messages;
};

class Finished_refusals : public Information,
                          public ::testing::WithParamInterface<Finished_case> {};

TEST_P(Finished_refusals, ResizeOnlyWithinTheLimits) {
    const Finished_case& c = GetParam();
    run(c.item, {c.inches}, {1});
    EXPECT_EQ(spy::messages, c.messages);
    EXPECT_TRUE(spy::views.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Items, Finished_refusals,
    ::testing::Values(Finished_case{"width_over_grid", 5, 65, {9}},     // 650 stitches
                      Finished_case{"width_over_double", 5, 21, {11}},  // 210
                      Finished_case{"width_under_half", 5, 4, {11}},    // 40
                      Finished_case{"height_over_grid", 6, 49, {12}},   // 490 rows
                      Finished_case{"height_over_double", 6, 15, {11}}, // 150
                      Finished_case{"height_under_half", 6, 3, {11}}),  // 30
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Information, FinishedSizeOfNoInchesDoesNothing) {
    run(5, {0});
    run(6, {0.5});
    EXPECT_TRUE(spy::info_calls.empty());
}

TEST_F(Information, GaugeAndSpacings) {
    run(3, {12});
    EXPECT_EQ(Stitchs_per_inch, 12.0f);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(Vertical_step_size, 5); // the gauge calculation ran
    EXPECT_EQ(Horizontal_step_size, 6);

    REDRAW = 0;
    run(4, {0}); // not above 0: kept
    EXPECT_EQ(Rows_per_inch, 10.0f);
    EXPECT_EQ(REDRAW, 0);
    run(4, {7.5});
    EXPECT_EQ(Rows_per_inch, 7.5f);

    run(7, {5});
    EXPECT_EQ(Dash_line_across, 5);
    run(8, {0}); // an empty entry: no marked lines
    EXPECT_EQ(Dash_line_up_down, 0);
    REDRAW = 0;
    run(8, {-1});
    EXPECT_EQ(Dash_line_up_down, 0);
    EXPECT_EQ(REDRAW, 0);
}

TEST_F(Information, LeavingTheMenuSkipsTheGaugeCalculation) {
    Stitchs_per_inch = 12.0f; // not yet applied to the step sizes
    run(0);
    EXPECT_EQ(Vertical_step_size, 1);
    run(4, {0}); // an item that changes nothing still recomputes
    EXPECT_EQ(Vertical_step_size, 5);
}

// ---- saving and restoring the settings file ----

class Settings_file : public Information {
  protected:
    void SetUp() override {
        Information::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("edit_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        home = dir.string();
        files_here = home.c_str();
    }
    void TearDown() override {
        files_here = "";
        std::filesystem::remove_all(dir);
    }
    std::string file_text() {
        std::ifstream in(dir / "gifcht.cfg");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path dir;
    std::string home;
};

TEST_F(Settings_file, SaveWritesTheCurrentValuesAndRestoreReadsThem) {
    Stitchs_per_inch = 12.0f;
    Rows_per_inch = 10.0f;
    Dash_line_across = 5;
    Dash_line_up_down = 8;
    run(9);
    EXPECT_TRUE(spy::messages.empty());
    EXPECT_EQ(file_text(), "12.000000,10.000000,5,8\n");

    Stitchs_per_inch = Rows_per_inch = 3.0f;
    Dash_line_across = Dash_line_up_down = 1;
    REDRAW = 0;
    run(10);
    EXPECT_TRUE(spy::messages.empty());
    EXPECT_EQ(Stitchs_per_inch_DEFAULT, 12.0f);
    EXPECT_EQ(Rows_per_inch_DEFAULT, 10.0f);
    EXPECT_EQ(Dash_line_across_DEFAULT, 5);
    EXPECT_EQ(Dash_line_up_down_DEFAULT, 8);
    EXPECT_EQ(Stitchs_per_inch, 12.0f);
    EXPECT_EQ(Rows_per_inch, 10.0f);
    EXPECT_EQ(Dash_line_across, 5);
    EXPECT_EQ(Dash_line_up_down, 8);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(Vertical_step_size, 5);
    EXPECT_EQ(Horizontal_step_size, 6);
}

TEST_F(Settings_file, RestoreWithoutAFileFallsBackToTheBuiltInDefaults) {
    Stitchs_per_inch_DEFAULT = 12.0f;
    Dash_line_across_DEFAULT = 3;
    Stitchs_per_inch = 14.0f;
    run(10);
    EXPECT_EQ(spy::messages, std::vector<int>{14});
    EXPECT_EQ(Stitchs_per_inch_DEFAULT, 10.0f);
    EXPECT_EQ(Rows_per_inch_DEFAULT, 10.0f);
    EXPECT_EQ(Dash_line_across_DEFAULT, 10);
    EXPECT_EQ(Dash_line_up_down_DEFAULT, 10);
    EXPECT_EQ(Stitchs_per_inch, 10.0f);
    EXPECT_EQ(Dash_line_across, 10);
    EXPECT_EQ(REDRAW, 1);
}

// A save that cannot be written says so (not that the file is missing), and whatever was
// there stays as it was.
TEST_F(Settings_file, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    Stitchs_per_inch = 12.0f;
    std::filesystem::create_directory(dir / "gifcht.cfg");
    run(9);
    EXPECT_EQ(spy::messages, std::vector<int>{50});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "gifcht.cfg"));

    spy::reset();
    home = (dir / "no such directory").string();
    files_here = home.c_str();
    run(9);
    EXPECT_EQ(spy::messages, std::vector<int>{50});
}

TEST_F(Settings_file, ASaveReplacesTheFileWholeAndKeepsItsMode) {
    std::ofstream(dir / "gifcht.cfg") << "12.000000,10.000000,5,8,and a longer line than the new\n";
    ::chmod((dir / "gifcht.cfg").c_str(), 0640);
    Stitchs_per_inch = Rows_per_inch = 8.0f;
    Dash_line_across = Dash_line_up_down = 4;
    run(9);
    EXPECT_TRUE(spy::messages.empty());
    EXPECT_EQ(file_text(), "8.000000,8.000000,4,4\n");
    struct stat st;
    ASSERT_EQ(::stat((dir / "gifcht.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"gifcht.cfg"});
}

TEST_F(Settings_file, RestoreKeepsValuesTheProgramCannotUse) {
    struct Case {
        const char* file;
        float spi, rpi;
        int across, up_down;
    } const cases[] = {
        {"12,10,5,8\n", 12.0f, 10.0f, 5, 8},
        {"0.01,255.99,0,255\n", 0.01f, 255.99f, 0, 255}, // the ends of the ranges
        {"256,0.001,-1,256\n", 11.0f, 9.0f, 3, 6},
        {"1e30,-1e30,99999999999,-99999999999\n", 11.0f, 9.0f, 3, 6},
        {"nan,inf,4294967306,2147483648\n", 11.0f, 9.0f, 3, 6}, // 2^32 + 10 is no 10
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "gifcht.cfg") << c.file;
        Stitchs_per_inch_DEFAULT = 11.0f;
        Rows_per_inch_DEFAULT = 9.0f;
        Dash_line_across_DEFAULT = 3;
        Dash_line_up_down_DEFAULT = 6;
        spy::reset();
        run(10);
        EXPECT_TRUE(spy::messages.empty()) << c.file;
        EXPECT_EQ(Stitchs_per_inch, c.spi) << c.file;
        EXPECT_EQ(Rows_per_inch, c.rpi) << c.file;
        EXPECT_EQ(Dash_line_across, c.across) << c.file;
        EXPECT_EQ(Dash_line_up_down, c.up_down) << c.file;
    }
}

TEST_F(Settings_file, RestoreKeepsWhatCannotBeRead) {
    // A gauge of 0 and a missing field: the defaults they would replace stay.
    std::ofstream(dir / "gifcht.cfg") << "0.000000,7.500000,4\n";
    Stitchs_per_inch_DEFAULT = 11.0f;
    Dash_line_up_down_DEFAULT = 6;
    run(10);
    EXPECT_TRUE(spy::messages.empty());
    EXPECT_EQ(Stitchs_per_inch, 11.0f);
    EXPECT_EQ(Rows_per_inch, 7.5f);
    EXPECT_EQ(Dash_line_across, 4);
    EXPECT_EQ(Dash_line_up_down, 6);
}

} // namespace
