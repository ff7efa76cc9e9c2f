// The program's chart as a chart::Chart and back: the value writes exactly the bytes of
// the save command, and a value put back leaves the program as opening its file does.
// The screen frame and the messages are answered by stand-ins (tests.cmake).
#include "files/chart_adapter.h"

#include <gtest/gtest.h>

#include "chart/codec.h"
#include "files/loadsymb.h"
#include "gif_fixtures.h"
#include "shell/gauge.h"
#include "shell/view_cursor.h"

using namespace gif_fixtures;

extern "C" {
// The names are already in the linker's mangled form, so they need C linkage to avoid being
// mangled again. Messages are dropped here; a failed load shows in the tests through its return
// value instead.
void __wrap__Z13Error_messageii(int, int) {}
void __wrap__Z12Set_up_pagesi(int) {}
}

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

// What opening a file leaves in the program, beside the grid.
struct Program_state {
    int width, height, start_i, end_i, start_j, end_j, LEFT, RIGHT, TOP, BOTTOM;
    int CENTER_X, CENTER_Y;
    float center_x, center_y, cursor_x, cursor_y, spi, rpi;
    int across, up_down;
    long symbols;
    Bytes picture;
    std::vector<int> palette, symbol_colors;
    chart::Thread_key key;
    // Compares every member, floats exactly. That is intended: both ways into the program must
    // arrive at the same values, not just close ones.
    friend bool operator==(const Program_state&, const Program_state&) = default;
};

Program_state program_state() {
    // The values are matched to the members by position, so their order must follow the
    // declaration; two swapped ints would still compile. The two empty braces stand for palette
    // and symbol_colors, which are filled below.
    Program_state s{Image_width,
                    Image_height,
                    start_i,
                    end_i,
                    start_j,
                    end_j,
                    LEFT,
                    RIGHT,
                    TOP,
                    BOTTOM,
                    CENTER_X,
                    CENTER_Y,
                    center_x,
                    center_y,
                    cursor_x,
                    cursor_y,
                    Stitchs_per_inch,
                    Rows_per_inch,
                    Dash_line_across,
                    Dash_line_up_down,
                    NUM_OF_SYMBOLS,
                    grid_picture(),
                    {},
                    {},
                    thread_key};
    palettetype p;
    getpalette(&p);
    s.palette.assign(p.colors, p.colors + 16);
    for (int k = 1; k <= 253; ++k)
        s.symbol_colors.push_back(symbol_table[k].symbol_color);
    return s;
}

class Chart_adapter : public ::testing::Test {
  protected:
    void SetUp() override {
        start();
        clear_whole_grid(0);
        thread_key = {};
        // The gauge and lines differ from those in keyed_chart, so matching values afterwards must
        // have come from the loaded chart.
        Stitchs_per_inch = Rows_per_inch = 10.0f;
        Dash_line_across = Dash_line_up_down = 10;
    }
};

TEST_F(Chart_adapter, TheValueWritesTheBytesOfTheSaveCommand) {
    struct Case {
        int w, h;
        bool keyed;
    };
    // The sizes run from a single stitch to the full grid, with a tall narrow chart to show up
    // swapped width and height.
    for (Case c :
         {Case{1, 1, false}, Case{37, 23, false}, Case{640, 480, true}, Case{9, 300, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        chart::Chart k = keyed_chart(c.w, c.h);
        if (!c.keyed) k.key = {};
        const Bytes file = chart::write_chart(k, chart::File_kind::chart);
        // The source reads from file, which therefore has to stay alive until the load is done.
        chart::Byte_source src(file);
        ASSERT_EQ(load_chart_source(src, 11), 0);
        EXPECT_EQ(has_thread_key(), c.keyed);
        const chart::Chart value = chart_from_program();
        // Both writers start from the same loaded chart, one through the value and one through the
        // save command, and must agree byte for byte. Number 11 is the chart form and 10 the
        // picture form.
        EXPECT_EQ(chart::write_chart(value, chart::File_kind::chart), save_to_memory(11));
        EXPECT_EQ(chart::write_chart(value, chart::File_kind::picture), save_to_memory(10));
        EXPECT_EQ(value.key, k.key);
        EXPECT_EQ(value.stitches, k.stitches);
    }
}

TEST_F(Chart_adapter, AValuePutBackLeavesWhatOpeningItsFileLeaves) {
    for (int step : {1, 3}) {
        SCOPED_TRACE(step);
        // The two steps differ from each other, so edges worked out with the wrong one don't go
        // unnoticed.
        Vertical_step_size = step;
        Horizontal_step_size = step + 1;
        const chart::Chart k = keyed_chart(31, 19);
        clear_whole_grid(0);
        thread_key = {};
        const Bytes file = chart::write_chart(k, chart::File_kind::chart);
        chart::Byte_source src(file);
        // Zeroed so that the recorded centre and cursor are the load's own result and not left
        // over from the previous round.
        center_x = center_y = cursor_x = cursor_y = 0.0f;
        ASSERT_EQ(load_chart_source(src, 11), 0);
        const Program_state opened = program_state();

        // Another chart in between, then the value put back.
        put_picture(5, 4, noisy_pixels(5, 4, 16, 9));
        thread_key = {};
        // The value goes in directly, without passing through file bytes. The small picture and
        // the emptied key before it make sure that nothing left from the load can make the
        // comparison succeed.
        program_from_chart(k);
        EXPECT_EQ(program_state(), opened);
        // Opening a file never changes palette entries 0 and 15.
        chart::Chart expected = k;
        expected.palette[0] = static_cast<uint8_t>(opened.palette[0]);
        expected.palette[15] = static_cast<uint8_t>(opened.palette[15]);
        // Closes the circle: the chart read back must equal the one put in, including fields that
        // Program_state does not hold.
        EXPECT_EQ(chart_from_program(), expected);
    }
}

} // namespace
