// The program's chart as a snapshot and back: the value writes exactly the bytes of the
// file it was opened from, a snapshot put back gives the program it was taken from, and
// every program-wide variable a chart file or the screen depends on is in the snapshot
// (or said to be left out, and why). The screen frame and the messages are answered by
// stand-ins (platform/stand_in.h).
#include "files/chart_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "chart/codec.h"
#include "files/loadsymb.h"
#include "gif_fixtures.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "menus/help.h"
#include "platform/stand_in.h"
#include "shell/gauge.h"
#include "shell/view_cursor.h"
#include "support/program_globals.h"

using namespace gif_fixtures;

// The messages and the screen frame are not shown.
[[maybe_unused]] const bool quiet_stand_in = [] {
    set_stand_in<&Error_message>([](int, int) {});
    set_stand_in<&Set_up_pages>([](int) {});
    return true;
}();

namespace {

// Fills the stitches, colours, gauge, lines and key with values unlike the ones the fixture sets,
// so a field lost on the way can't pass as a default.
chart::Chart keyed_chart(int w, int h) {
    chart::Chart c = chart::blank_chart(w, h);
    c.stitches = noisy_pixels(w, h, 254, 3);
    c.palette[5] = 36;
    // Gives colours 1 to 14 shifted by one: symbol 1 gets 2, symbol 13 gets 14 and symbol 14 gets
    // 1.
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>(k % 14 + 1);
    c.gauge = {12.5f, 8.05f};
    c.lines = {4, 6};
    // Two entries with a gap between them, so a key stored without its symbol numbers would come
    // back in the wrong places.
    c.key[1] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
    c.key[17] = chart::Thread{"Anchor", "2", "White", {255, 255, 255}};
    return c;
}

class Chart_adapter : public ::testing::Test {
  protected:
    void SetUp() override {
        start();
        clear_whole_grid(0);
        thread_key = {};
        Stitchs_per_inch = Rows_per_inch = 10.0f;
        Dash_line_across = Dash_line_up_down = 10;
    }
    void open(const chart::Chart& c) {
        const Bytes file = chart::write_chart(c, chart::File_kind::chart);
        chart::Byte_source src(file);
        ASSERT_EQ(load_chart_source(src, 11), 0);
    }
};

TEST_F(Chart_adapter, TheValueWritesTheBytesOfTheFileItWasOpenedFrom) {
    struct Case {
        int w, h;
        bool keyed;
    };
    for (Case c :
         {Case{1, 1, false}, Case{37, 23, false}, Case{640, 480, true}, Case{9, 300, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        chart::Chart k = keyed_chart(c.w, c.h);
        if (!c.keyed) k.key = {};
        // Entries 0 and 15 never change on opening: the file has the screen's.
        const chart::Chart screen = Take_chart_snapshot(With_stitches::no).chart;
        k.palette[0] = screen.palette[0];
        k.palette[15] = screen.palette[15];
        open(k);
        EXPECT_EQ(has_thread_key(), c.keyed);
        const chart::Chart value = Take_chart_snapshot().chart;
        EXPECT_EQ(value, k);
        EXPECT_EQ(chart::write_chart(value, chart::File_kind::chart),
                  chart::write_chart(k, chart::File_kind::chart));
        EXPECT_EQ(save_to_memory(11), chart::write_chart(k, chart::File_kind::chart));
        EXPECT_EQ(save_to_memory(10), chart::write_chart(k, chart::File_kind::picture));
        // Without stitches the value is the same but for them.
        chart::Chart bare = Take_chart_snapshot(With_stitches::no).chart;
        EXPECT_TRUE(bare.stitches.empty());
        bare.stitches = k.stitches;
        EXPECT_EQ(bare, k);
    }
}

TEST_F(Chart_adapter, ASnapshotPutBackGivesTheProgramItWasTakenFrom) {
    for (int step : {1, 3}) {
        SCOPED_TRACE(step);
        Vertical_step_size = step;
        Horizontal_step_size = step + 1;
        open(keyed_chart(31, 19));
        std::strcpy(file_name, "FIRST.CHT");
        const Chart_snapshot first = Take_chart_snapshot();
        const Bytes picture = grid_picture();
        const long symbols = NUM_OF_SYMBOLS;

        // Another chart in between, at another cell shape, then the first put back.
        Vertical_step_size = 2;
        Horizontal_step_size = 2;
        open(keyed_chart(200, 5));
        thread_key = {};
        std::strcpy(file_name, "OTHER.CHT");
        Put_chart_snapshot(first);
        EXPECT_EQ(Take_chart_snapshot(), first);
        EXPECT_EQ(grid_picture(), picture);
        EXPECT_EQ(NUM_OF_SYMBOLS, symbols);
        EXPECT_STREQ(file_name, "FIRST.CHT");
        // Nothing outside the picture extent is left of the other chart.
        long everywhere = 0;
        for (int j = 0; j < GRID_ROWS; ++j) {
            Find_row(j);
            everywhere += std::count_if(this_row, this_row + GRID_COLS, [](uint8_t s) { return s; });
        }
        EXPECT_EQ(everywhere, symbols);

        // Without stitches the grid stays as it is.
        const Chart_snapshot bare = Take_chart_snapshot(With_stitches::no);
        clear_whole_grid(0);
        Put_chart_snapshot(bare);
        EXPECT_EQ(Take_chart_snapshot(With_stitches::no), bare);
        EXPECT_EQ(grid_picture(), Bytes(picture.size(), 0));
    }
}

// ---- every variable of the chart is in the snapshot ----

// The program-wide variables the snapshot holds, each with a change to it.
struct Held {
    const char* name;
    void (*change)();
};
void set_palette_entry(int k, int v) {
    palettetype p;
    getpalette(&p);
    p.colors[k] = v;
    setallpalette(&p);
}
void change_stitch(int j) {
    Find_row(j);
    this_row[j % GRID_COLS] ^= 0x55;
}
const Held held[] = {
    {"top_40", [] { change_stitch(3); }},
    {"top_top", [] { change_stitch(50); }},
    {"top_middle", [] { change_stitch(200); }},
    {"bottom_middle", [] { change_stitch(300); }},
    {"bottom_bottom", [] { change_stitch(400); }},
    {"bottom_40", [] { change_stitch(470); }},
    {"symbol_table", [] { symbol_table[9].symbol_color ^= 3; }},
    {"symbol_table", [] { symbol_table[0].symbol_color ^= 3; }},
    {"symbol_table", [] { symbol_table[254].symbol_color ^= 3; }},
    {"symbol_table", [] { symbol_table[255].symbol_color ^= 3; }},
    {"Image_width", [] { Image_width -= 1; }},
    {"Image_height", [] { Image_height -= 1; }},
    {"start_i", [] { start_i += 1; }},
    {"end_i", [] { end_i -= 1; }},
    {"start_j", [] { start_j += 1; }},
    {"end_j", [] { end_j -= 1; }},
    {"LEFT", [] { LEFT += 1; }},
    {"RIGHT", [] { RIGHT += 1; }},
    {"TOP", [] { TOP += 1; }},
    {"BOTTOM", [] { BOTTOM += 1; }},
    {"CENTER_X", [] { CENTER_X += 1; }},
    {"CENTER_Y", [] { CENTER_Y += 1; }},
    {"Vertical_step_size", [] { Vertical_step_size += 1; }},
    {"Horizontal_step_size", [] { Horizontal_step_size += 1; }},
    {"Stitchs_per_inch", [] { Stitchs_per_inch += 0.25f; }},
    {"Rows_per_inch", [] { Rows_per_inch += 0.25f; }},
    {"Dash_line_across", [] { Dash_line_across += 1; }},
    {"Dash_line_up_down", [] { Dash_line_up_down += 1; }},
    {"Inches_wide", [] { Inches_wide += 1.0f; }},
    {"Inches_high", [] { Inches_high += 1.0f; }},
    {"file_name", [] { file_name[0] = 'Z'; }},
    {"thread_key", [] { thread_key[5] = chart::Thread{"DMC", "1", "x", {1, 2, 3}}; }},
    {"stitch_extras", [] { stitch_extras.knots.push_back({2, 3, chart::Knot_kind::bead, 4}); }},
    {"pattern_settings", [] { pattern_settings.knitting = chart::Knitting::flat; }},
    {"the screen palette", [] { set_palette_entry(3, 44); }},
    {"the screen palette", [] { set_palette_entry(0, 7); }},
};

// The program-wide variables the snapshot leaves out, and why.
const char* const left_out[] = {
    // The grid's own working pointer, not a stitch.
    "this_row",
    // Kept by undo with each change beside the snapshot: they change stitch by stitch.
    "NUM_OF_SYMBOLS", "DOSYMBOLS",
    // The version of the file read last: the writer always writes its own.
    "VERSION",
    // The user's place and tools, not the chart: the cursor and view, the symbol to place,
    // the menus, the mouse, the view box and print area, the scroll and scale of the
    // picture view, the screen's metrics and pages.
    "center_x", "center_y", "cursor_x", "cursor_y", "mx", "my", "mz", "min_x_position",
    "max_x_position", "min_y_position", "max_y_position", "Menu_x", "Menu_y", "BOTTOM_ROW",
    "scale_rows_down", "scale_rows_up", "scale_cols_down", "scale_cols_up", "PRINT_TOP",
    "PRINT_BOTTOM", "PRINT_LEFT", "PRINT_RIGHT", "current_symbol", "REDRAW", "WHERE_CURSOR",
    "USING_MOUSE", "MONOCHROME", "MAX_ACTIVE_PAGE", "active_page", "BLACK_AND_WHITE",
    "corners", "delta_left_right", "delta_up_down", "print_corners", "scroll_amount",
    "visible_top", "visible_bottom", "start_drawing_i", "end_drawing_i", "start_drawing_j",
    "end_drawing_j", "scu", "scd", "sru", "srd", "row_up_char", "row_down_char",
    "col_up_char", "col_down_char", "text_0_height", "text_0_width", "text_2_height",
    "text_2_width", "max_x_screen", "max_y_screen", "X_MAX", "Y_MAX",
    // The backstitch mode's place on the half-stitch lattice and the line begun there.
    "backstitch_mode", "lattice_dx", "lattice_dy", "line_started", "line_start_x", "line_start_y",
    // The mouse and its hot zones.
    "LEFTIE_MOUSE", "mouse_movement_x", "mouse_movement_y", "x_move", "y_move",
    "HIT_LEFT_BUTTON", "HIT_RIGHT_BUTTON", "LEFT_BUTTON_DOWN", "RIGHT_BUTTON_DOWN",
    "mouse_flags_up", "cursor_here", "prev_x_cursor", "prev_y_cursor", "menu_marker",
    "prev_x_menu", "prev_y_menu", "MOUSE_FILE_1", "MOUSE_FILE_2", "MOUSE_EDIT_1",
    "MOUSE_EDIT_2", "MOUSE_SYMBOLS_1", "MOUSE_SYMBOLS_2", "MOUSE_VIEW_1", "MOUSE_VIEW_2",
    "MOUSE_PRINT_1", "MOUSE_PRINT_2", "MOUSE_INFO_1", "MOUSE_INFO_2", "MOUSE_HELP_1",
    "MOUSE_HELP_2", "MOUSE_TOP_1", "MOUSE_TOP_2", "MOUSE_BOTTOM_1", "MOUSE_BOTTOM_2",
    "MOUSE_FAR_LEFT_1", "MOUSE_FAR_LEFT_2", "MOUSE_FAR_RIGHT_1", "MOUSE_FAR_RIGHT_2",
    "MOUSE_CENTER_1", "MOUSE_CENTER_2", "MOUSE_UP_1", "MOUSE_UP_2", "MOUSE_DOWN_1",
    "MOUSE_DOWN_2", "MOUSE_LEFT_1", "MOUSE_LEFT_2", "MOUSE_RIGHT_1", "MOUSE_RIGHT_2",
    "MOUSE_TOP_ROW_OPTIONS", "MOUSE_BOTTOM_ROW_OPTIONS", "SCALE_OPTIONS", "HEIGHT_UP_RATIO",
    "HEIGHT_DOWN_RATIO", "WIDTH_UP_RATIO", "WIDTH_DOWN_RATIO",
    // The menus and the Info menu's texts, made from the chart when they are shown.
    "Restore", "highlight_bar", "menu_text_wide", "menu_text_height", "menulen", "menucount",
    "WIDTH", "HEIGHT", "SPI", "RPI", "info_width", "info_height", "info_spi", "info_rpi",
    "info_inches_wide", "info_inches_high", "info_dash_across", "info_dash_up_down",
    // The program's settings and data files, the same for every chart.
    "working_directory", "files_here", "banner", "Stitchs_per_inch_DEFAULT",
    "Rows_per_inch_DEFAULT", "Dash_line_across_DEFAULT", "Dash_line_up_down_DEFAULT",
    // The printer and a print job in progress.
    "printer_manufacturer", "printer_model", "printer_type", "direction", "colors",
    "Code_set", "num_colors", "pins", "pins_per_inch", "Bit_flags", "tests", "page_width",
    "page_height", "commands", "Print_speeds", "Print_densities", "This_Density",
    "print_stuff", "print_symbols", "image_number", "which_way_printing",
    "num_symbols_per_line", "start_printing_j", "end_printing_j", "start_printing_i",
    "end_printing_i", "these_symbols", "total_num_symbols",
};

TEST_F(Chart_adapter, EveryVariableTheSnapshotHoldsIsSeenAndPutBack) {
    for (const Held& h : held) {
        SCOPED_TRACE(h.name);
        chart::Chart full = keyed_chart(640, 480);
        open(full);
        std::strcpy(file_name, "A.CHT");
        const Chart_snapshot before = Take_chart_snapshot();
        h.change();
        EXPECT_NE(Take_chart_snapshot(), before) << "the snapshot does not see the change";
        Put_chart_snapshot(before);
        EXPECT_EQ(Take_chart_snapshot(), before) << "putting the snapshot back misses it";
    }
}

// Every program-wide variable a module's header declares is in the snapshot or named as
// left out: a variable added later must be put in one or the other.
TEST_F(Chart_adapter, EveryProgramWideVariableIsHeldOrLeftOutOnPurpose) {
    std::set<std::string> known(std::begin(left_out), std::end(left_out));
    for (const Held& h : held)
        known.insert(h.name);
    const auto globals = test_support::program_globals();
    for (const test_support::Program_global& g : globals)
        EXPECT_TRUE(known.count(g.name))
            << g.name << " (" << g.header
            << ") is neither in the chart's snapshot nor left out on purpose";
    EXPECT_GT(globals.size(), 100u);
}

} // namespace
