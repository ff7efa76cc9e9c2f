// The program state the menu tests start from: the machine as start-up leaves it (frame
// on every page, empty chart drawn, grid-area viewport), the menu buffers taken, the
// program's own data files, and helpers to type keys and compare screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menus/domenu.h"
#include "menus/help.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "shell/input_fixture.h"
#include "support/test_support.h"

namespace menus_fixture {

// What the page on view shows, palette indices row by row.
inline std::vector<uint8_t> screen() {
    const ScreenFrame f = current_screen();
    return std::vector<uint8_t>(f.rows, f.rows + static_cast<size_t>(f.width) * f.height);
}

inline std::vector<int> palette() {
    palettetype p;
    getpalette(&p);
    return std::vector<int>(p.colors, p.colors + 16);
}

// Top of the grid area on the screen: menus are drawn relative to it.
inline int area_top() {
    return 2 * text_2_height + 1;
}

class Menus : public ::testing::Test {
  protected:
    void SetUp() override {
        input_fixture::start(with_mouse_);
        platform_testing::set_idle_limit(200);
        Initialize_menus();
    }
    void TearDown() override {
        working_directory = GIFCHT_SOURCE_DIR "/data";
        files_here = working_directory.c_str();
        platform_testing::reset_input();
    }
    // The data files are read from dir from now on.
    void use_data_dir(const std::string& dir) {
        working_directory = dir;
        files_here = working_directory.c_str();
    }
    // A data directory holding the program's own files, with `file` replaced by text.
    std::string data_dir_with(const std::string& file, const std::string& text) {
        const std::string dir = test_support::make_temp_dir("menus_data");
        const std::string from = GIFCHT_SOURCE_DIR "/data/";
        for (const char* name :
             {"allmenus.fle", "error.msg", "oneline.mnu", "help.fle", "help01.hlp", "headers.hdr",
              "file.mnu", "edit.mnu", "info.mnu", "prtinfo.mnu", "scalinfo.mnu", "quit.mnu",
              "infowide.mnu", "infohigh.mnu"})
            test_support::write_file(dir + "/" + name, test_support::read_file(from + name));
        if (!file.empty()) test_support::write_file(dir + "/" + file, text);
        use_data_dir(dir);
        return dir;
    }
    bool with_mouse_ = false;
};

// True when the call ended the program (the quit routine ran).
template <typename F> bool ends_program(F&& call) {
    try {
        call();
    } catch (const platform_testing::Exit_called&) {
        return true;
    }
    return false;
}

} // namespace menus_fixture
