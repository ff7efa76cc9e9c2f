// The unified input, the menu-bar marker, placing and erasing, and the dispatcher's own
// commands, driven with the event codes the keyboard produces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/input_fixture.h"
#include "shell/printer_desc.h"
#include "support/test_support.h"

using input_fixture::dispatch;
using input_fixture::turn;

namespace {

class Input : public ::testing::Test {
  protected:
    void SetUp() override { input_fixture::start(); }
};

int input_of(std::initializer_list<int> codes) {
    platform_testing::type_codes(codes);
    return Get_input();
}

// ---- item positions ----

int small_width(const char* text) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    return textwidth(text);
}

TEST_F(Input, ItemPositionsFollowTheLabelsOfTheHeaderFile) {
    const int t2 = text_2_width;
    // headers.hdr: pieces 4..10 are FILE EDIT SYMBOLS "VIEW " PRINT INFO HELP, 11..15
    // TOP BOTTOM FAR LEFT, FAR RIGHT, CENTER.
    EXPECT_EQ(MOUSE_FILE_1, 10);
    EXPECT_EQ(MOUSE_FILE_2, 10 + small_width("FILE"));
    EXPECT_EQ(MOUSE_EDIT_1, MOUSE_FILE_2 + 4 * t2);
    EXPECT_EQ(MOUSE_SYMBOLS_1, MOUSE_EDIT_1 + small_width("EDIT") + 6 * t2);
    EXPECT_EQ(MOUSE_VIEW_1, MOUSE_SYMBOLS_1 + small_width("SYMBOLS") + 4 * t2);
    EXPECT_EQ(MOUSE_PRINT_1, MOUSE_VIEW_1 + small_width("VIEW ") + 6 * t2);
    EXPECT_EQ(MOUSE_INFO_1, MOUSE_PRINT_1 + small_width("PRINT") + 4 * t2);
    EXPECT_EQ(MOUSE_HELP_1, MOUSE_INFO_1 + small_width("INFO") + 4 * t2);
    EXPECT_EQ(MOUSE_HELP_2, MOUSE_HELP_1 + small_width("HELP"));
    EXPECT_EQ(MOUSE_TOP_1, MOUSE_FILE_1);
    EXPECT_EQ(MOUSE_CENTER_1, MOUSE_PRINT_1);
    EXPECT_EQ(MOUSE_CENTER_2, MOUSE_CENTER_1 + small_width("CENTER"));
    EXPECT_EQ(MOUSE_FAR_RIGHT_2, MOUSE_VIEW_1 + small_width("FAR RIGHT"));
    EXPECT_EQ(MOUSE_UP_1, MOUSE_CENTER_2 + 15);
    EXPECT_EQ(MOUSE_DOWN_1, MOUSE_UP_1 + t2 + 15);
    EXPECT_EQ(MOUSE_LEFT_1, MOUSE_DOWN_1 + t2 + 15);
    EXPECT_EQ(MOUSE_RIGHT_1, MOUSE_LEFT_1 + t2 + 15);
    EXPECT_EQ(MOUSE_RIGHT_2, MOUSE_RIGHT_1 + text_0_width);
    const int top_row[7] = {MOUSE_FILE_1,  MOUSE_EDIT_1, MOUSE_SYMBOLS_1, MOUSE_VIEW_1,
                            MOUSE_PRINT_1, MOUSE_INFO_1, MOUSE_HELP_1};
    const int bottom_row[9] = {MOUSE_TOP_1,       MOUSE_BOTTOM_1, MOUSE_FAR_LEFT_1,
                               MOUSE_FAR_RIGHT_1, MOUSE_CENTER_1, MOUSE_UP_1,
                               MOUSE_DOWN_1,      MOUSE_LEFT_1,   MOUSE_RIGHT_1};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(MOUSE_TOP_ROW_OPTIONS[k], top_row[k]) << k;
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(MOUSE_BOTTOM_ROW_OPTIONS[k], bottom_row[k]) << k;
}

TEST_F(Input, OptionLinePositionsFollowTheFirstViewRecords) {
    const int t2 = text_2_width;
    // The first records of views.hdr are the scale window's seven options.
    const char* labels[] = {"ROWS UP        ",     "ROWS DOWN          ", "COLS UP        ",
                            "COLS DOWN          ", "RATIOS   ",           "SCROLL   "};
    int x = MOUSE_FILE_1;
    EXPECT_EQ(SCALE_OPTIONS[0], x);
    for (int k = 1; k < 7; ++k) {
        x += small_width(labels[k - 1]);
        EXPECT_EQ(SCALE_OPTIONS[k], x) << k;
    }
    EXPECT_EQ(HEIGHT_UP_RATIO, SCALE_OPTIONS[1] - 4 * t2);
    EXPECT_EQ(HEIGHT_DOWN_RATIO, SCALE_OPTIONS[2] - 6 * t2);
    EXPECT_EQ(WIDTH_UP_RATIO, SCALE_OPTIONS[3] - 4 * t2);
    EXPECT_EQ(WIDTH_DOWN_RATIO, SCALE_OPTIONS[4] - 6 * t2);
}

TEST_F(Input, ShortOrMissingLabelFilesAreReportedAndLeaveNoGarbage) {
    const std::string dir = test_support::make_temp_dir("input_labels");
    test_support::write_file(dir + "/headers.hdr", "A$B$C$FILE$EDIT$");
    working_directory = dir;
    files_here = working_directory.c_str();
    EXPECT_NE(Compute_menu_positions(), 0);
    EXPECT_EQ(MOUSE_FILE_2, 10 + small_width("FILE"));
    // The missing labels count as empty: positions still grow left to right.
    EXPECT_EQ(MOUSE_HELP_1, MOUSE_INFO_1 + 4 * text_2_width);
    EXPECT_EQ(SCALE_OPTIONS[6], MOUSE_FILE_1);
    EXPECT_GT(MOUSE_RIGHT_1, MOUSE_UP_1);
}

// ---- Get_input ----

TEST_F(Input, KeysComeAsTheirCodesAndExtendedKeysPlus256) {
    EXPECT_EQ(Get_input(), 0);
    EXPECT_EQ(input_of({'c'}), 99);
    EXPECT_EQ(input_of({389}), 389); // F11: 0 then scan code 133
    EXPECT_EQ(input_of({306}), 306); // Alt-M
    EXPECT_EQ(input_of({13}), 13);   // Enter on the grid
}

TEST_F(Input, EnterOnAMarkedItemGivesTheItemsCode) {
    struct Case {
        int bar;
        int item;
        int code;
    };
    const Case cases[] = {{0, 0, 289}, {0, 1, 274}, {0, 2, 287}, {0, 3, 303},
                          {0, 4, 281}, {0, 5, 279}, {0, 6, 291}, {1, 0, 388},
                          {1, 1, 374}, {1, 2, 375}, {1, 3, 373}, {1, 4, 99},
                          {1, 5, 404}, {1, 6, 405}, {1, 7, 406}, {1, 8, 407}};
    WHERE_CURSOR = 2;
    for (const Case& c : cases) {
        Menu_y = c.bar ? BOTTOM_ROW : 0;
        Menu_x = c.item;
        EXPECT_EQ(input_of({13}), c.code) << c.bar << " " << c.item;
    }
    // The same keys as hot keys.
    EXPECT_EQ(input_of({281}), 281);
}

TEST_F(Input, WithEqualPositionsTheLastMatchingItemCounts) {
    WHERE_CURSOR = 2;
    Menu_y = BOTTOM_ROW;
    Menu_x = 8;
    const int right = MOUSE_RIGHT_1;
    MOUSE_BOTTOM_ROW_OPTIONS[8] = MOUSE_LEFT_1; // the right arrow placed on the left one
    EXPECT_EQ(input_of({13}), 406);
    MOUSE_RIGHT_1 = MOUSE_LEFT_1; // both arrows at one place: Left is compared last
    EXPECT_EQ(input_of({13}), 406);
    MOUSE_RIGHT_1 = right;
    MOUSE_BOTTOM_ROW_OPTIONS[8] = 1000; // no item there
    EXPECT_EQ(input_of({13}), 13);
}

TEST_F(Input, AMouseClickIsTakenBeforeAWaitingKey) {
    USING_MOUSE = 1;
    platform_testing::type_codes({'c'});
    platform_testing::mouse_click(0);
    EXPECT_EQ(Get_input(), 13);
    EXPECT_EQ(Get_input(), 99);
    EXPECT_EQ(Get_input(), 0);
}

TEST_F(Input, WithoutTheMouseItsEventsAreNeverRead) {
    USING_MOUSE = 0;
    platform_testing::mouse_click(0);
    platform_testing::mouse_move(50, 0);
    EXPECT_EQ(Get_input(), 0);
}

// ---- the menu-bar marker ----

TEST_F(Input, MarkerMovesBetweenItemsAndBars) {
    struct Step {
        int code;
        int bar, item; // after the step
        unsigned char where;
    };
    const Step steps[] = {
        {306, 1, 0, 2},                 // Alt-M from the grid
        {335, 1, 8, 2},                 // End: the right arrow
        {333, 1, 0, 2},                 // Right wraps to Top
        {331, 1, 8, 2},                 // Left wraps back
        {'u', 0, 6, 2},                 // Up from item 8 lands on Help
        {'U', 0, 6, 2},                 // Up on the upper bar: nothing
        {'r', 0, 0, 2},                 // Right wraps on the upper bar at 6
        {'L', 0, 6, 2}, {'h', 0, 0, 2}, // Home
        {'E', 0, 6, 2},                 // End on the upper bar
        {336, 1, 6, 2},                 // Down keeps the index
        {'d', 1, 6, 2},                 // Down on the lower bar: nothing
        {0, 1, 6, 2},                   // idle
        {27, 1, 6, 1},                  // Esc leaves the bars, keeping the place
        {306, 1, 0, 2},                 // Alt-M from the grid again: item 0
        {306, 1, 0, 1},                 // Alt-M on the bars leaves them
    };
    for (const Step& s : steps) {
        if (s.code)
            dispatch(s.code);
        else
            turn();
        EXPECT_EQ(Menu_y, s.bar ? BOTTOM_ROW : 0) << s.code;
        EXPECT_EQ(Menu_x, s.item) << s.code;
        EXPECT_EQ(WHERE_CURSOR, s.where) << s.code;
    }
}

// The marker on the screen: a white box one small-font letter wide at the item's place.
int white_at_marker(int x, int y) {
    setviewport(0, 0, max_x_screen, max_y_screen, 1);
    int n = 0;
    for (int dy = 0; dy <= text_2_height; ++dy)
        for (int dx = 0; dx <= text_2_width; ++dx)
            n += getpixel(x + dx, y + dy) == 15 ? 1 : 0;
    return n;
}

TEST_F(Input, MarkerIsDrawnOnceAndTakenAwayExactly) {
    setviewport(0, 0, max_x_screen, max_y_screen, 1);
    const int before = white_at_marker(MOUSE_FILE_1, BOTTOM_ROW);
    const int before_edit = white_at_marker(MOUSE_BOTTOM_1, BOTTOM_ROW);
    dispatch(306);
    const int shown = white_at_marker(MOUSE_FILE_1, BOTTOM_ROW);
    EXPECT_NE(shown, before);
    turn(); // idle turns show it again without drawing twice
    turn();
    EXPECT_EQ(white_at_marker(MOUSE_FILE_1, BOTTOM_ROW), shown);
    dispatch(333);
    EXPECT_EQ(white_at_marker(MOUSE_FILE_1, BOTTOM_ROW), before);
    EXPECT_NE(white_at_marker(MOUSE_BOTTOM_1, BOTTOM_ROW), before_edit);
    dispatch(27);
    EXPECT_EQ(white_at_marker(MOUSE_BOTTOM_1, BOTTOM_ROW), before_edit);
}

// ---- placing and erasing ----

unsigned char stitch_at_cursor() {
    const int i = static_cast<int>(cursor_x) / Vertical_step_size + 320;
    const int j = 240 - static_cast<int>(cursor_y) / Horizontal_step_size;
    Find_row(j);
    return this_row[i];
}

// Pixels of a colour in the cell where the symbol of the cursor's stitch is drawn.
int colour_in_symbol_cell(int colour) {
    float sx, sy;
    calc_3d(10.0 * cursor_x + 3.0, 10.0 * cursor_y - 2.0, &sx, &sy);
    setviewport(0, 2 * text_2_height + 1, max_x_screen, max_y_screen - text_0_height - 1, 1);
    int n = 0;
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            n += getpixel(static_cast<int>(sx) + dx, static_cast<int>(sy) + dy) == colour;
    return n;
}

TEST_F(Input, EnterPlacesTheCurrentSymbolAndCountsNewStitchesOnly) {
    current_symbol = 5;
    dispatch(13);
    EXPECT_EQ(stitch_at_cursor(), 5);
    EXPECT_EQ(NUM_OF_SYMBOLS, 1);
    EXPECT_EQ(DOSYMBOLS, 1);
    EXPECT_GT(colour_in_symbol_cell(symbol_table[5].symbol_color), 0);
    EXPECT_EQ(REDRAW, 0);
    dispatch(13);
    EXPECT_EQ(stitch_at_cursor(), 5);
    EXPECT_EQ(NUM_OF_SYMBOLS, 1);
}

TEST_F(Input, EnterOverAnotherSymbolReplacesItWithoutCounting) {
    current_symbol = 7;
    dispatch(13);
    ASSERT_GT(colour_in_symbol_cell(7), 0);
    current_symbol = 5;
    dispatch(13);
    EXPECT_EQ(stitch_at_cursor(), 5);
    EXPECT_EQ(NUM_OF_SYMBOLS, 1);
    EXPECT_EQ(colour_in_symbol_cell(7), 0); // the old symbol was drawn over
    EXPECT_GT(colour_in_symbol_cell(5), 0);
}

TEST_F(Input, DelEmptiesAFilledStitchAndIgnoresAnEmptyOne) {
    dispatch(339);
    EXPECT_EQ(stitch_at_cursor(), 0);
    EXPECT_EQ(NUM_OF_SYMBOLS, 0);
    current_symbol = 3;
    dispatch(13);
    ASSERT_EQ(NUM_OF_SYMBOLS, 1);
    dispatch(339);
    EXPECT_EQ(stitch_at_cursor(), 0);
    EXPECT_EQ(NUM_OF_SYMBOLS, 0);
    EXPECT_EQ(colour_in_symbol_cell(3), 0);
}

// A drag as the mouse makes it: the button held while the mouse moves one stitch.
void drag(int button, int dx, int dy) {
    USING_MOUSE = 1;
    platform_testing::mouse_down(button);
    platform_testing::mouse_move(dx * 12, dy * 9);
    turn();
    platform_testing::reset_input(); // the button is let go without a release count
    USING_MOUSE = 0;
}

TEST_F(Input, DragCodesPlaceOrEraseThenStepOneStitch) {
    struct Case {
        int button, dx, dy; // dy down positive, as the mouse counts
        float cursor_dx, cursor_dy;
        unsigned char stored;
    };
    const Case cases[] = {{0, 1, 0, 1, 0, 4},  {0, -1, 0, -1, 0, 4}, {0, 0, -1, 0, 1, 4},
                          {0, 0, 1, 0, -1, 4}, {1, 1, 0, 1, 0, 0},   {1, -1, 0, -1, 0, 0},
                          {1, 0, -1, 0, 1, 0}, {1, 0, 1, 0, -1, 0}};
    current_symbol = 4;
    for (const Case& c : cases) {
        cursor_x = cursor_y = 0.0f;
        if (c.button == 1) {
            Find_row(240);
            this_row[320] = 4;
            NUM_OF_SYMBOLS = 1;
        }
        drag(c.button, c.dx, c.dy);
        EXPECT_EQ(cursor_x, c.cursor_dx) << c.button << c.dx << c.dy;
        EXPECT_EQ(cursor_y, c.cursor_dy) << c.button << c.dx << c.dy;
        cursor_x = cursor_y = 0.0f;
        EXPECT_EQ(stitch_at_cursor(), c.stored) << c.button << c.dx << c.dy;
        EXPECT_EQ(REDRAW, 0);
    }
    EXPECT_EQ(NUM_OF_SYMBOLS, 0);
}

TEST_F(Input, DragAtTheVisibleEdgePlacesButNeitherMovesNorPans) {
    cursor_x = static_cast<float>(max_x_position);
    const float centre = center_x;
    dispatch(500);
    EXPECT_EQ(stitch_at_cursor(), 1);
    EXPECT_EQ(cursor_x, static_cast<float>(max_x_position));
    EXPECT_EQ(center_x, centre);
    EXPECT_EQ(REDRAW, 0);
}

TEST(InputGauge, DragStepsAreOneStitchOfTheGauge) {
    input_fixture::start(false, 5, 6);
    const float x0 = cursor_x, y0 = cursor_y;
    dispatch(500);
    dispatch(502);
    EXPECT_EQ(cursor_x, x0 + 5);
    EXPECT_EQ(cursor_y, y0 + 6);
    EXPECT_EQ(NUM_OF_SYMBOLS, 2);
}

TEST_F(Input, BlackAndWhiteSymbolsAreDrawnInWhite) {
    dispatch(390); // F12
    ASSERT_EQ(BLACK_AND_WHITE, 1);
    EXPECT_EQ(REDRAW, 0); // no symbols shown yet
    current_symbol = 5;
    const int white_before = colour_in_symbol_cell(15);
    dispatch(500); // the cursor steps away from the cell
    cursor_x -= 1.0f;
    EXPECT_EQ(colour_in_symbol_cell(5), 0);
    EXPECT_GT(colour_in_symbol_cell(15), white_before);
    cursor_x += 1.0f;
    dispatch(390);
    EXPECT_EQ(BLACK_AND_WHITE, 0);
    EXPECT_EQ(REDRAW, 1); // symbols are shown now
}

TEST(InputMonochrome, F12DoesNothingOnAMonochromeAdapter) {
    input_fixture::start(false, 1, 1, "egamono");
    dispatch(390);
    EXPECT_EQ(BLACK_AND_WHITE, 0);
}

// ---- the dispatcher's own commands ----

TEST_F(Input, F11ClearsTheChartAndTheView) {
    current_symbol = 2;
    dispatch(13);
    dispatch(404);
    TOP = 100;
    LEFT = -7;
    std::snprintf(file_name, sizeof file_name, "X.CHT");
    dispatch(389);
    EXPECT_EQ(NUM_OF_SYMBOLS, 0);
    cursor_x = cursor_y = 0.0f;
    EXPECT_EQ(stitch_at_cursor(), 0);
    EXPECT_EQ(TOP, 240);
    EXPECT_EQ(LEFT, -320);
    EXPECT_EQ(center_y, 0.0f);
    EXPECT_EQ(my, 0.0f);
    EXPECT_EQ(DOSYMBOLS, 0);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_STREQ(file_name, "");
}

TEST_F(Input, CommandsOnAnEmptyChartAreRefusedWithTheirMessages) {
    // View, F7 and the print items answer an empty chart with a message; Enter
    // acknowledges it and nothing else happens.
    struct Case {
        std::initializer_list<int> codes;
    };
    const Case cases[] = {{{303, 13}}, {{321, 13}}, {{281, 336, 13, 13}}};
    for (const Case& c : cases) {
        platform_testing::type_codes(c.codes);
        Process_input();
        EXPECT_EQ(WHERE_CURSOR, 1);
        EXPECT_EQ(Get_input(), 0); // every key was taken
        EXPECT_EQ(REDRAW, 0);
    }
}

TEST_F(Input, SymbolsMenuItemFiveMakesIndexFiveCurrent) {
    // The symbol menu: CANCEL, then one row per colour index; the row is the index.
    platform_testing::type_codes({287, 336, 336, 336, 336, 336, 13});
    Process_input();
    EXPECT_EQ(current_symbol, 5);
    platform_testing::type_codes({287, 27});
    Process_input();
    EXPECT_EQ(current_symbol, 5);
}

TEST_F(Input, PrinterSettingsSwitchDensityAndSpeedWhereAllowed) {
    This_Density = 0;
    Print_densities[0] = 120;
    Print_densities[1] = 120;
    Print_densities[2] = 60;
    Print_speeds[0] = 1;
    Print_speeds[1] = 0;
    Print_speeds[2] = 0;
    // Print menu item 6, then the settings menu's item 1 (density) or 2 (speed).
    const std::initializer_list<int> density = {281, 336, 336, 336, 336, 336, 336, 13, 336, 13};
    const std::initializer_list<int> speed = {281, 336, 336, 336, 336, 336, 336, 13, 336, 336, 13};
    platform_testing::type_codes(density);
    Process_input();
    EXPECT_EQ(This_Density, 1);
    platform_testing::type_codes(density);
    Process_input();
    EXPECT_EQ(This_Density, 2);
    Print_densities[2] = 120;
    platform_testing::type_codes(density);
    Process_input();
    EXPECT_EQ(This_Density, 1);
    // Speed from choice 1 is not allowed: message 38, acknowledged with Enter.
    platform_testing::type_codes(speed);
    platform_testing::type_codes({13});
    Process_input();
    EXPECT_EQ(This_Density, 1);
    This_Density = 0;
    platform_testing::type_codes(speed);
    Process_input();
    EXPECT_EQ(This_Density, 1);
    EXPECT_EQ(Get_input(), 0);
}

TEST_F(Input, PrinterItemsWithoutAPrinterDescriptionGiveMessage40) {
    for (int density : {-9, 3}) {
        This_Density = density;
        for (int rows : {5, 6}) {
            platform_testing::type_codes({281});
            for (int k = 0; k < rows; ++k)
                platform_testing::type_codes({336});
            platform_testing::type_codes({13, 13}); // the item, then the message
            Process_input();
            EXPECT_EQ(This_Density, density);
            EXPECT_EQ(Get_input(), 0) << density << " " << rows;
        }
    }
}

TEST_F(Input, F10EndsTheProgramAtOnce) {
    current_symbol = 2;
    dispatch(13);
    platform_testing::type_codes({324});
    EXPECT_THROW(Process_input(), platform_testing::Exit_called);
}

} // namespace
