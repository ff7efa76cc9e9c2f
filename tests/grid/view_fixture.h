// The picture view tests: the program state as start-up leaves it (tests/shell), the
// dialogs the view calls answered from queues (platform/stand_in.h) and the display starts
// it sets recorded, pictures placed in the grid as the loader places them, and readers of
// the canvas.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "grid/findrow.h"
#include "grid/viewbox.h"
#include "grid/viewit.h"
#include "grid/viewscale.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/graphics.h"
#include "platform/stand_in.h"
#include "platform/testing.h"
#include "shell/input_fixture.h"
#include "shell/metrics.h"
#include "shell/view_cursor.h"

namespace view_spy {

inline std::deque<int> menu_answers; // what Do_menu returns, in order; then 0
inline std::vector<int> menus_shown;
inline std::deque<int> ratio_answers; // what New_ratio returns; then -1
inline std::vector<int> ratio_prompts;
inline std::vector<int> messages;
struct Size {
    int height, width;
};
inline std::vector<Size> sizes_shown;        // Scale_information calls
inline std::vector<unsigned> display_starts; // every display start set
inline bool watching = true;                 // off while the tests read the canvas

inline void reset() {
    menu_answers.clear();
    menus_shown.clear();
    ratio_answers.clear();
    ratio_prompts.clear();
    messages.clear();
    sizes_shown.clear();
    display_starts.clear();
}

} // namespace view_spy

// The stand-ins and the display start's watcher, set for the whole test program before
// any test runs.
inline const bool view_spy_stand_in = [] {
    set_stand_in<&Do_menu>([](int menu) {
        view_spy::menus_shown.push_back(menu);
        if (view_spy::menu_answers.empty()) return 0;
        int answer = view_spy::menu_answers.front();
        view_spy::menu_answers.pop_front();
        return answer;
    });
    set_stand_in<&New_ratio>([](int prompt) {
        view_spy::ratio_prompts.push_back(prompt);
        if (view_spy::ratio_answers.empty()) return -1;
        int answer = view_spy::ratio_answers.front();
        view_spy::ratio_answers.pop_front();
        return answer;
    });
    set_stand_in<&Error_message>([](int number, int) { view_spy::messages.push_back(number); });
    set_stand_in<&Scale_information>([](int height, int width) {
        view_spy::sizes_shown.push_back({height, width});
    });
    platform_testing::watch_display_start([](uint16_t start) {
        if (view_spy::watching) view_spy::display_starts.push_back(start);
    });
    return true;
}();

namespace view_test {

// Colour index of the stitch in column i, row j of a test picture: never 0, so every
// stitch of the picture shows; colour indices 1..14 have screen colours 1..14.
inline unsigned char pattern_stitch(int i, int j) {
    return static_cast<unsigned char>((i + 3 * j) % 14 + 1);
}

class View_screen : public ::testing::Test {
  protected:
    void SetUp() override {
        input_fixture::start(false, 1, 1);
        view_spy::reset();
        for (int c = 1; c <= 14; ++c)
            symbol_table[c].symbol_color = c;
        scale_rows_up = scale_rows_down = scale_cols_up = scale_cols_down = 2;
        // More polls than a rewrite makes between two progress dots.
        platform_testing::set_idle_limit(1000);
    }
    void TearDown() override { view_spy::reset(); }

    // A picture of w x h stitches with its first stitch at grid column i0, row j0, and the
    // extent set as the loader sets it.
    void place_picture(int w, int h, int i0, int j0) {
        clear_whole_grid(0);
        const int V = Vertical_step_size, H = Horizontal_step_size;
        Image_width = w;
        Image_height = h;
        start_i = i0;
        end_i = i0 + w - 1;
        start_j = j0;
        end_j = j0 + h - 1;
        LEFT = (start_i - 320) * V;
        RIGHT = (end_i - 320) * V;
        TOP = (240 - start_j) * H;
        BOTTOM = (240 - end_j) * H;
        NUM_OF_SYMBOLS = 0;
        for (int j = start_j; j <= end_j; ++j) {
            Find_row(j);
            for (int i = start_i; i <= end_i; ++i) {
                this_row[i] = pattern_stitch(i, j);
                ++NUM_OF_SYMBOLS;
            }
        }
    }
    // A centred picture as the loader would place it.
    void centred_picture(int w, int h) { place_picture(w, h, 320 - (w + 1) / 2, 240 - h / 2); }

    // Step sizes V and H, with the picture extent in the new units.
    void set_gauge(int V, int H) {
        Vertical_step_size = V;
        Horizontal_step_size = H;
    }

    // The grid view's visible range: columns c0..c1, rows r0..r1.
    void visible_columns_rows(int c0, int c1, int r0, int r1) {
        min_x_position = (c0 - 320) * Vertical_step_size;
        max_x_position = (c1 - 320) * Vertical_step_size;
        max_y_position = (240 - r0) * Horizontal_step_size;
        min_y_position = (240 - r1) * Horizontal_step_size;
    }

    // The keys as the user types them: each handed over once the program waits for input
    // (a drawing's polls for Esc do not take them). Replaces the keys not yet taken.
    static void keys(std::initializer_list<int> codes) { keys(std::vector<int>(codes)); }
    static void keys(const std::vector<int>& codes) {
        std::string script;
        for (int c : codes)
            script += "key " + std::to_string(c) + "\n";
        platform_testing::load_script(script);
    }

    // Runs the view and fails the test instead of hanging when the keys run out (the
    // headless machine then ends the program, which the tests see as an exception).
    int run_view(int for_what, int what = 0, int new_size = 0) {
        try {
            return View_grid(for_what, what, new_size);
        } catch (const platform_testing::Exit_called&) {
            ADD_FAILURE() << "the picture view was still waiting for keys";
            return -99;
        }
    }

    // Canvas pixel (x, y) of video memory, whatever the display start.
    static int canvas_pixel(int x, int y) {
        const uint16_t start = crtc_display_start();
        view_spy::watching = false;
        crtc_set_display_start(static_cast<uint16_t>(y * 80));
        const int value = current_screen().rows[x];
        crtc_set_display_start(start);
        view_spy::watching = true;
        return value;
    }
    // Pixels of canvas row y that are not black, in columns x0..x1.
    static int lit_in_row(int y, int x0 = 0, int x1 = 639) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += canvas_pixel(x, y) != 0 ? 1 : 0;
        return n;
    }
    static int picture_top() { return text_2_height + 1; }
};

} // namespace view_test
