// The whole program, headless, driven by the input scripts (tests/scripts/input_*.script
// and mouse_*.script): what the screenshots show after cursor moves, placing, paging,
// scrolling, a drag with the placing button and clicks on the menu bars, and the saved
// picture read back with giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/gif_read.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Symbol 1's colour, palette entry 1 (EGA colour 1).
constexpr uint32_t SYMBOL_1_BLUE = 0x0000AA;
// The grid area on a 640 x 350 screen: below the two header rows, above the status line.
constexpr int GRID_TOP = 17, GRID_BOTTOM = 340;

std::string script_text(const std::string& name) {
    return test_support::read_file(std::string(GIFCHT_SOURCE_DIR) + "/tests/scripts/" + name);
}

// Runs a script in an empty directory, the data files coming from the ready directory.
std::string run_script(const std::string& name) {
    const std::string dir = test_support::make_temp_dir(name.substr(0, name.find('.')));
    const test_support::Run_result r =
        test_support::run_program(dir, script_text(name),
                                  {{"GIFCHT_HOME", std::string(GIFCHT_BINARY_DIR) + "/run"},
                                   {"GIFCHT_MOUSE", "1"},
                                   {"GIFCHT_SCRIPT_IDLE", "2000"}});
    EXPECT_EQ(r.status, 0) << r.output;
    return dir;
}

test_support::Picture shot(const std::string& dir, const std::string& name) {
    test_support::Picture p;
    EXPECT_TRUE(test_support::read_png(dir + "/" + name, &p)) << name;
    if (p.width == 0) p = {640, 350, std::vector<uint8_t>(640 * 350 * 3, 0)};
    return p;
}

// The pixels of one colour in the grid area.
struct Mask {
    std::vector<std::pair<int, int>> points;
    int left() const {
        int v = 1 << 20;
        for (auto& p : points)
            v = std::min(v, p.first);
        return v;
    }
    int right() const {
        int v = -1;
        for (auto& p : points)
            v = std::max(v, p.first);
        return v;
    }
};
Mask mask_of(const test_support::Picture& p, uint32_t colour) {
    Mask m;
    for (int y = GRID_TOP; y < GRID_BOTTOM; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == colour) m.points.push_back({x, y});
    return m;
}

int differing(const test_support::Picture& a, const test_support::Picture& b, int x0, int y0,
              int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(InputScript, CursorPlacingPagingAndScrollingShowOnTheScreen) {
    const std::string dir = run_script("input_navigate.script");
    const auto start = shot(dir, "nav_start.png");
    const auto placed = shot(dir, "nav_placed.png");
    const auto top = shot(dir, "nav_top.png");
    const auto centre = shot(dir, "nav_centre.png");
    const auto scrolled = shot(dir, "nav_scrolled.png");
    const auto paged = shot(dir, "nav_paged.png");

    EXPECT_TRUE(mask_of(start, SYMBOL_1_BLUE).points.empty());
    const Mask two = mask_of(placed, SYMBOL_1_BLUE);
    ASSERT_FALSE(two.points.empty());
    // Two symbols, one above the other, three stitches right of the centre (about 34
    // pixels right of the screen's middle column).
    EXPECT_GE(two.left(), 319 + 34);
    EXPECT_LE(two.right(), 319 + 34 + 11 + 8);
    // At the top of the picture the symbols are out of view.
    EXPECT_TRUE(mask_of(top, SYMBOL_1_BLUE).points.empty());
    EXPECT_GT(differing(placed, top, 0, GRID_TOP, 639, GRID_BOTTOM - 1), 1000);
    // Back at the centre they are exactly where they were placed.
    EXPECT_EQ(mask_of(centre, SYMBOL_1_BLUE).points, two.points);
    // Thirty rows up they are out of view again.
    EXPECT_TRUE(mask_of(scrolled, SYMBOL_1_BLUE).points.empty());
    // Ten stitches to the right: the symbols are ten stitch widths (114 pixels) further left.
    const Mask shifted = mask_of(paged, SYMBOL_1_BLUE);
    ASSERT_EQ(shifted.points.size(), two.points.size());
    EXPECT_NEAR(two.left() - shifted.left(), 114, 1);
}

using test_support::Gif;
using test_support::read_gif;

TEST(MouseScript, DragDrawsALineAndClicksOpenTheMenuUnderTheMarker) {
    const std::string dir = run_script("mouse_drag_line.script");
    const auto start = shot(dir, "drag_start.png");
    const auto line = shot(dir, "drag_line.png");
    const auto bar = shot(dir, "drag_bar.png");
    const auto marker = shot(dir, "drag_marker.png");
    const auto menu = shot(dir, "drag_print_menu.png");

    // Six symbols in a row from the centre stitch rightward: five placed while dragging,
    // one by letting go.
    EXPECT_TRUE(mask_of(start, SYMBOL_1_BLUE).points.empty());
    const Mask row = mask_of(line, SYMBOL_1_BLUE);
    ASSERT_FALSE(row.points.empty());
    std::vector<int> columns;
    for (auto& p : row.points)
        columns.push_back(p.first);
    std::sort(columns.begin(), columns.end());
    int glyphs = 1;
    for (size_t k = 1; k < columns.size(); ++k)
        glyphs += columns[k] - columns[k - 1] > 4;
    EXPECT_EQ(glyphs, 6);
    EXPECT_NEAR(row.right() - row.left(), 5 * 11.425 + 3, 2); // '!' is 4 pixels wide
    int top = 1000, bottom = -1;
    for (auto& p : row.points) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
    }
    EXPECT_LE(bottom - top, 8); // one row of glyphs

    // Entering the lower bar puts the marker on its first item, at its left end.
    const int header_changes = differing(line, bar, 0, 0, 639, GRID_TOP - 1);
    EXPECT_GT(header_changes, 0);
    EXPECT_EQ(differing(line, bar, 40, 0, 639, GRID_TOP - 1), 0);
    EXPECT_EQ(differing(line, bar, 0, 0, 639, 6), 0); // nothing on the upper bar
    // On the upper bar, four items right: the lower bar is as before, the upper bar's
    // marker sits right of the middle of the header.
    EXPECT_EQ(differing(line, marker, 0, 9, 639, GRID_TOP - 1), 0);
    EXPECT_EQ(differing(line, marker, 0, 0, 200, 8), 0);
    EXPECT_GT(differing(line, marker, 200, 0, 639, 6), 0);
    // The click opened a box menu over the grid.
    EXPECT_GT(differing(marker, menu, 0, GRID_TOP, 639, GRID_BOTTOM - 1), 1000);

    // The saved picture holds the line: stitches 320..325 of row 240, nothing else.
    const Gif saved = read_gif(dir + "/LINE.GIF");
    ASSERT_EQ(saved.width, 640);
    ASSERT_EQ(saved.height, 480);
    int filled = 0;
    for (unsigned char p : saved.pixels)
        filled += p != 0;
    EXPECT_EQ(filled, 6);
    for (int i = 320; i <= 325; ++i)
        EXPECT_EQ(saved.at(i, 240), 1) << i;
}

} // namespace
