// Putting the program's state back to its start: whatever ran before, the program's
// variables have their first values again.
#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "grid/findrow.h"
#include "menus/domenu.h"
#include "mouse/mousestu.h"
#include "print/printit.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/printer_desc.h"
#include "shell/view_cursor.h"
#include "support/program_globals.h"

namespace {

// What a session leaves behind: a chart with symbols, a moved cursor and view, a file name,
// other settings, the menus and the cursor picture made.
void use_the_program() {
    for (int j = 100; j < 300; ++j) {
        Find_row(j);
        for (int i = 200; i < 500; ++i)
            this_row[i] = static_cast<unsigned char>(1 + (i + j) % 40);
    }
    NUM_OF_SYMBOLS = 300 * 200;
    DOSYMBOLS = 1;
    REDRAW = 1;
    cursor_x = 50.0f;
    cursor_y = -20.0f;
    center_x = 30.0f;
    mx = 300.0f;
    Menu_x = 5;
    WHERE_CURSOR = IN_BOX_MENU;
    current_symbol = 17;
    symbol_table[17].symbol_color = 3;
    Dash_line_across = 4;
    Image_width = 300;
    start_i = 200;
    This_Density = 2;
    total_num_symbols = 40;
    std::strcpy(file_name, "ROSE.GIF");
    working_directory = "/elsewhere";
    Initialize_menus();
    set_mouse(CURSOR_BUILD);
}

TEST(Program_state, ResetGivesBackTheFirstValues) {
    use_the_program();
    Reset_program_state();
    EXPECT_EQ(Image_width, 640);
    EXPECT_EQ(Image_height, 480);
    EXPECT_EQ(start_i, 0);
    EXPECT_EQ(end_j, 479);
    EXPECT_EQ(This_Density, -9);
    EXPECT_EQ(current_symbol, 1);
    EXPECT_EQ(WHERE_CURSOR, ON_GRID);
    EXPECT_EQ(Dash_line_across, 10);
    EXPECT_EQ(cursor_x, 0.0f);
    EXPECT_EQ(mx, 0.0f);
    EXPECT_EQ(NUM_OF_SYMBOLS, 0);
    EXPECT_EQ(total_num_symbols, 0);
    EXPECT_EQ(symbol_table[17].symbol_color, 0);
    EXPECT_STREQ(file_name, "");
    EXPECT_TRUE(working_directory.empty());
    EXPECT_TRUE(cursor_here.empty());
    EXPECT_TRUE(Restore.empty());
    long stitches = 0;
    for (int j = 0; j < GRID_ROWS; ++j) {
        Find_row(j);
        for (int i = 0; i < GRID_COLS; ++i)
            stitches += this_row[i] != 0;
    }
    EXPECT_EQ(stitches, 0) << "the chart grid starts empty";
}

// Every program-wide variable a module's header declares is one the reset puts back: a
// variable added later must be added there too.
TEST(Program_state, TheResetKnowsEveryProgramWideVariable) {
    std::ifstream reset_file(std::filesystem::path(GIFCHT_SOURCE_DIR) / "shell/program_state.cpp");
    const std::string reset((std::istreambuf_iterator<char>(reset_file)), {});
    const auto globals = test_support::program_globals();
    for (const test_support::Program_global& g : globals)
        EXPECT_TRUE(std::regex_search(reset, std::regex("\\b" + g.name + "\\b")))
            << g.name << " (" << g.header << ") is not put back";
    EXPECT_GT(globals.size(), 100u);
}

} // namespace
