// Shared set-up of the print tests: graphics started headless, the program's data files
// from the ready directory (with the glyph file the build made), a printer stream in a
// file of its own, and helpers to lay out a chart and a print window.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "glyph_reference.h"
#include "grid/findrow.h"
#include "menus/domenu.h"
#include "platform/testing.h"
#include "shell/data_files.h"
#include "shell/metrics.h"
#include "shell/printer_desc.h"
#include "shell/program_state.h"
#include "shell/view_cursor.h"

namespace print_test {

inline const std::string& run_dir() {
    static const std::string dir = std::string(GIFCHT_BINARY_DIR) + "/run";
    return dir;
}

inline const std::string& printer_file() {
    static const std::string path = [] {
        std::string p = ::testing::TempDir() + "print_test_" + std::to_string(getpid()) + ".prn";
        std::remove(p.c_str());
        setenv("GIFCHT_PRINTER", p.c_str(), 1);
        return p;
    }();
    return path;
}

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The default glyphs, read by the tests' own GIF reader.
inline const std::vector<glyphs::Rows>& default_glyphs() {
    static const std::vector<glyphs::Rows> table =
        glyphs::read_glyph_file(run_dir() + "/prtgif.dta");
    return table;
}

// Sets the print window to grid columns i0..i1 and rows j0..j1 for the current step sizes.
inline void set_window(int i0, int i1, int j0, int j1) {
    int V = Vertical_step_size, H = Horizontal_step_size;
    PRINT_LEFT = (i0 - 320) * V;
    PRINT_RIGHT = (i1 - 320) * V;
    PRINT_TOP = (240 - j0) * H;
    PRINT_BOTTOM = (240 - j1) * H;
}

inline void put_stitch(int i, int j, int z) {
    Find_row(j);
    this_row[i] = static_cast<unsigned char>(z);
}

// A 9-pin printer: 8-dot lines at 72 dots per inch down the page, so a dot row is 3/216
// inch; density 1 gives 120 dots per inch across an 8-inch page, 106 squares.
inline void nine_pin_printer() {
    pins = 8;
    pins_per_inch = 72;
    page_width = 8.0f;
    commands[0] = 89, commands[1] = 76, commands[2] = 75;
    Print_densities[0] = 120, Print_densities[1] = 120, Print_densities[2] = 60;
    Print_speeds[0] = 0, Print_speeds[1] = 1, Print_speeds[2] = 1;
    This_Density = 1;
}

class Print_fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset_program_state();
        printer_file();
        platform_testing::catch_exits(true);
        platform_testing::start_graphics();
        platform_testing::set_printer_path(printer_file());
        platform_testing::reset_input();
        platform_testing::set_idle_limit(1000);
        use_data_dir(run_dir());
        // Messages draw in the menus' saved-screen area, taken when the menus are loaded.
        text_2_width = 6, text_2_height = 8, text_0_width = 8, text_0_height = 8;
        Initialize_menus();
        nine_pin_printer();
        ASSERT_GT(default_glyphs().size(), 200u) << "the build's glyph file is missing";
    }
    void use_data_dir(const std::string& dir) {
        working_directory = dir;
        files_here = working_directory.c_str();
    }
    // The bytes the printer stream received while f ran: the stream goes to a file of its
    // own meanwhile, so that nothing an earlier test printed (or a test that made the
    // printer file anew) can shift them.
    template <class F> std::vector<uint8_t> printed(F f) {
        static int runs = 0;
        const std::string path = printer_file() + "." + std::to_string(++runs);
        std::remove(path.c_str());
        platform_testing::set_printer_path(path);
        f();
        platform_testing::set_printer_path(printer_file()); // closes the stream
        std::vector<uint8_t> bytes = read_file(path);
        std::remove(path.c_str());
        return bytes;
    }
};

} // namespace print_test
