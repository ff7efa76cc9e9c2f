// Every command, menu item and function key, reached by the headless scripts
// tests/scripts/coverage_*.script: what the screenshots show and what the program wrote
// (pictures and print images read back with giflib, the printer stream with the ESC/P
// reader of the print tests).
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "print/escp_reader.h"
#include "support/gif_read.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using test_support::Picture;

namespace {

// Screen areas of a 640 x 350 screen: the two header rows, the grid, the status line.
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area HEADER{0, 0, 639, 16};
constexpr Area GRID{0, 17, 639, 334};
// The status line's text (the row above it is the grid's last line or the line's blank top).
constexpr Area STATUS{0, 342, 639, 349};
constexpr Area SCREEN{0, 0, 639, 349};
// Where box menus, messages and the colour dialog open, and the one-line prompt strip.
constexpr Area BOX{10, 17, 330, 200};
constexpr Area PROMPT{18, 33, 300, 43};

std::string script_text(const std::string& name) {
    return test_support::read_file(std::string(GIFCHT_SOURCE_DIR) + "/tests/scripts/" + name);
}

// Runs a script in dir; the data files come from the ready directory.
void run_in(const std::string& dir, const std::string& script,
            std::map<std::string, std::string> env = {}) {
    env.emplace("GIFCHT_HOME", std::string(GIFCHT_BINARY_DIR) + "/run");
    env.emplace("GIFCHT_MOUSE", "1");
    const test_support::Run_result r = test_support::run_program(dir, script_text(script), env);
    ASSERT_EQ(r.status, 0) << r.output;
}

Picture shot(const std::string& dir, const std::string& name) {
    Picture p;
    EXPECT_TRUE(test_support::read_png(dir + "/" + name, &p)) << name;
    if (p.width == 0) p = {640, 350, std::vector<uint8_t>(640 * 350 * 3, 0)};
    return p;
}

// A screenshot and how many pixels of an area it shows otherwise than another.
struct Shot_case {
    const char* name;
    int pixels;
};

int differing(const Picture& a, const Picture& b, Area r) {
    int n = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// Pixels of the area in a colour other than black and white: symbols in their colours.
int coloured(const Picture& p, Area r) {
    int n = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            n += p.at(x, y) != 0x000000 && p.at(x, y) != 0xFFFFFF;
    return n;
}

// A fingerprint of a whole screenshot, to tell screens apart.
uint64_t fingerprint(const Picture& p) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : p.rgb)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

int count(const Picture& p, uint32_t colour, Area r) {
    return p.count(colour, r.x0, r.y0, r.x1, r.y1);
}

// ---- GIF files, through giflib ----

using test_support::Gif;
using test_support::read_gif;

// small.gif: 12 x 8 stitches, stitch (x, y) of colour index 1 + (x + 2y) mod 7.
const std::vector<std::string> SMALL = {"123456712345", "345671234567", "567123456712",
                                        "712345671234", "234567123456", "456712345671",
                                        "671234567123", "123456712345"};

void write_small_gif(const std::string& path) {
    GifColorType colours[8] = {{0, 0, 0},   {0, 0, 170},   {0, 170, 0},  {0, 170, 170},
                               {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170}};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    EGifSetGifVersion(gif, false);
    EGifPutScreenDesc(gif, 12, 8, 3, 0, map);
    EGifPutImageDesc(gif, 0, 0, 12, 8, false, nullptr);
    for (const std::string& row : SMALL) {
        GifPixelType line[12];
        for (int x = 0; x < 12; ++x)
            line[x] = static_cast<GifPixelType>(row[x] - '0');
        EGifPutLine(gif, line, 12);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
}

// The saved picture shows the loaded one stitch for stitch, up to a renaming of the
// colour indices (the loader maps the colour table onto the palette).
void expect_same_pattern(const Gif& saved, const Gif& original) {
    ASSERT_EQ(saved.width, original.width);
    ASSERT_EQ(saved.height, original.height);
    std::map<int, int> to_saved;
    std::set<int> used;
    int mismatches = 0;
    for (size_t k = 0; k < original.pixels.size(); ++k) {
        auto [it, fresh] = to_saved.emplace(original.pixels[k], saved.pixels[k]);
        if (fresh && !used.insert(saved.pixels[k]).second) ++mismatches;
        if (it->second != saved.pixels[k]) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GE(to_saved.size(), 2u);
}

} // namespace

TEST(CoverageScript, FileKeysAndFileMenuOpenSaveAndChangeDirectory) {
    const std::string dir = test_support::make_ready_dir("coverage_file");
    fs::create_directory(dir + "/sub");
    run_in(dir, "coverage_file.script");
    const Picture start = shot(dir, "file_start.png"), rose = shot(dir, "file_f1_rose.png");

    // F1: the file list, then rose.gif in the grid and its name in the status line.
    EXPECT_EQ(differing(shot(dir, "file_f1_list.png"), start, BOX), 2882);
    EXPECT_GT(coloured(rose, GRID), 5000);
    EXPECT_EQ(differing(rose, start, STATUS), 91);
    // F3 asks for the name; F3 and F4 wrote the chart and the picture.
    EXPECT_EQ(differing(shot(dir, "file_f3_prompt.png"), rose, PROMPT), 1959);
    EXPECT_TRUE(fs::exists(dir + "/ROSE.CHT"));
    expect_same_pattern(read_gif(dir + "/ROSE.GIF"), read_gif(dir + "/rose.gif"));
    // F11 empties the grid; F2 brings the chart file back exactly as the picture was.
    EXPECT_EQ(differing(shot(dir, "file_cleared.png"), start, GRID), 0);
    EXPECT_EQ(differing(shot(dir, "file_f2_chart.png"), rose, GRID), 0);
    // File menu items 3 and 6: checks.gif opened and saved again; items 5 and 4: its
    // chart file written, then the rose's chart file opened.
    EXPECT_EQ(differing(shot(dir, "file_menu_open.png"), rose, BOX), 14331);
    EXPECT_EQ(differing(shot(dir, "file_menu3_checks.png"), rose, GRID), 42979);
    expect_same_pattern(read_gif(dir + "/CHECKS2.GIF"), read_gif(dir + "/checks.gif"));
    EXPECT_TRUE(fs::exists(dir + "/CHECKS.CHT"));
    const Picture again = shot(dir, "file_menu4_rose.png");
    EXPECT_EQ(differing(again, rose, GRID), 0);
    // F5 shows the directory being typed and changes into sub; item 1 goes back. How much
    // of the screen that changes depends on the length of the test's own directory.
    EXPECT_GT(differing(shot(dir, "file_f5_prompt.png"), again, PROMPT), 300);
    EXPECT_GT(differing(shot(dir, "file_f5_sub.png"), again, STATUS), 20);
    const Picture back = shot(dir, "file_menu1_back.png");
    EXPECT_EQ(differing(back, again, STATUS), 0);
    // F6 to a drive that does not exist: message 1; item 2 with the drive in use: the
    // prompt, then the screen as it was.
    EXPECT_EQ(differing(shot(dir, "file_f6_message.png"), back, BOX), 5986);
    EXPECT_EQ(differing(shot(dir, "file_menu2_prompt.png"), back, PROMPT), 2169);
    EXPECT_EQ(differing(shot(dir, "file_menu2_done.png"), back, SCREEN), 0);
}

TEST(CoverageScript, EditMenuItemsAndSubMenusChangeTheChart) {
    const std::string dir = test_support::make_temp_dir("coverage_edit");
    write_small_gif(dir + "/small.gif");
    run_in(dir, "coverage_edit.script");
    const Picture loaded = shot(dir, "edit_loaded.png");

    // Erase 7, replace 1 by 2, fill the empty stitches with 5.
    EXPECT_EQ(
        read_gif(dir + "/E234.GIF").rows(),
        (std::vector<std::string>{"223456522345", "345652234565", "565223456522", "522345652234",
                                  "234565223456", "456522345652", "652234565223", "223456522345"}));
    // A row at the top and the bottom, a column at the right and the left: all empty.
    std::vector<std::string> grown = {std::string(14, '0')};
    for (const std::string& row : read_gif(dir + "/E234.GIF").rows())
        grown.push_back("0" + row + "0");
    grown.push_back(std::string(14, '0'));
    EXPECT_EQ(read_gif(dir + "/E6.GIF").rows(), grown);
    // Deleting above, below, right and left of the cursor (column 6, row 3) leaves its stitch.
    EXPECT_EQ(read_gif(dir + "/E7.GIF").rows(), std::vector<std::string>{"6"});
    // Inserting at the cursor: rows from the cursor's move down, the columns left of it
    // move left; the cursor's row and column are empty.
    std::vector<std::string> inserted;
    for (int y = 0; y < 8; ++y) {
        if (y == 3) inserted.push_back(std::string(13, '0'));
        inserted.push_back(SMALL[y].substr(0, 7) + "0" + SMALL[y].substr(7));
    }
    EXPECT_EQ(read_gif(dir + "/E8.GIF").rows(), inserted);
    // Removing the cursor's row and column.
    std::vector<std::string> removed;
    for (int y = 0; y < 8; ++y)
        if (y != 3) removed.push_back(SMALL[y].substr(0, 6) + SMALL[y].substr(7));
    EXPECT_EQ(read_gif(dir + "/E9.GIF").rows(), removed);

    // The menus and the prompt line of the cursor pause.
    EXPECT_EQ(differing(shot(dir, "edit_menu.png"), loaded, BOX), 19101);
    EXPECT_EQ(differing(shot(dir, "edit_symbol_list.png"), loaded, BOX), 7757);
    const Shot_case menus[] = {{"edit_grow_menu.png", 6728},
                               {"edit_delete_menu.png", 7676},
                               {"edit_insert_menu.png", 4250},
                               {"edit_remove_menu.png", 6491}};
    for (const Shot_case& menu : menus)
        EXPECT_EQ(differing(shot(dir, menu.name), loaded, BOX), menu.pixels) << menu.name;
    // The pause line replaces the status line, whose directory is the test's own.
    EXPECT_GT(differing(shot(dir, "edit_pause.png"), loaded, STATUS), 300);
    EXPECT_EQ(differing(shot(dir, "edit_grown.png"), shot(dir, "edit_filled.png"), GRID), 6819);
    EXPECT_EQ(differing(shot(dir, "edit_inserted.png"), loaded, GRID), 6008);

    // Item 10: symbol 1 turns from blue to green.
    constexpr uint32_t BLUE = 0x0000AA, GREEN = 0x00AA00;
    const Picture before_colour = shot(dir, "edit_menu_colour_row.png");
    const Picture recoloured = shot(dir, "edit_recoloured.png");
    EXPECT_EQ(differing(shot(dir, "edit_colours.png"), before_colour, BOX), 18972);
    EXPECT_GT(count(loaded, BLUE, GRID), 50);
    EXPECT_EQ(count(recoloured, BLUE, GRID), 0);
    EXPECT_GT(count(recoloured, GREEN, GRID), count(loaded, GREEN, GRID) + 50);
    // Item 11: palette entry 2 (green) takes another colour of the palette chooser.
    const Picture repainted = shot(dir, "edit_repainted.png");
    EXPECT_EQ(differing(shot(dir, "edit_palette.png"), recoloured, SCREEN), 63741);
    EXPECT_EQ(count(repainted, GREEN, GRID), 0);
    EXPECT_EQ(differing(repainted, recoloured, GRID), 364);
    // Item 12 draws the symbols without colour; F12 gives the colours back.
    EXPECT_EQ(coloured(shot(dir, "edit_black.png"), GRID), 0);
    const Picture colour_again = shot(dir, "edit_colour_again.png");
    EXPECT_EQ(differing(colour_again, repainted, GRID), 0);
    // Item 5: the scale window's option line and the small picture at its top left.
    const Picture scale = shot(dir, "edit_scale_view.png");
    EXPECT_EQ(differing(scale, colour_again, HEADER), 2395);
    EXPECT_GT(coloured(scale, Area{0, 10, 20, 30}), 40);
    EXPECT_EQ(coloured(scale, Area{100, 40, 639, 349}), 0);
    EXPECT_GT(coloured(shot(dir, "edit_after_scale.png"), GRID), 500);
    // Item 1: a new empty chart, no symbols and no file name.
    const Picture fresh = shot(dir, "edit_new.png");
    EXPECT_EQ(coloured(fresh, GRID), 0);
    EXPECT_EQ(differing(fresh, loaded, STATUS), 119);
}

TEST(CoverageScript, GridKeysDragsJumpsAndTheLowerBar) {
    const std::string dir = test_support::make_temp_dir("coverage_grid");
    run_in(dir, "coverage_grid.script");

    // The path of the cursor, as the symbols left on it show in the saved picture.
    const Gif path = read_gif(dir + "/PATH.GIF");
    ASSERT_EQ(path.width, 640);
    ASSERT_EQ(path.height, 480);
    std::map<std::pair<int, int>, int> marks;
    for (int y = 0; y < path.height; ++y)
        for (int x = 0; x < path.width; ++x)
            if (path.at(x, y) != 0) marks[{x, y}] = path.at(x, y);
    std::map<std::pair<int, int>, int> expected = {
        // Right, r, R; Up, u, U.
        {{321, 240}, 1},
        {{322, 240}, 1},
        {{323, 240}, 1},
        {{323, 239}, 1},
        {{323, 238}, 1},
        {{323, 237}, 1},
        // Left, l, L, Down, d, D back to the start; symbol 2 from the Symbols menu. The
        // stitch below it was placed and erased with Del.
        {{320, 240}, 2},
        // PgDn, Ctrl-R, PgUp; Ctrl-L and one row up.
        {{320, 250}, 3},
        {{330, 250}, 3},
        {{330, 240}, 3},
        {{320, 239}, 3},
        // The placing drag laid five, the erasing drag took four of them again.
        {{320, 245}, 3},
        // Home and End: the visible area's edges.
        {{292, 245}, 4},
        {{347, 245}, 4}};
    EXPECT_EQ(marks, expected);

    const Picture keys = shot(dir, "grid_keys.png");
    EXPECT_GT(coloured(keys, GRID), 100);
    EXPECT_EQ(differing(shot(dir, "grid_f8.png"), keys, SCREEN), 0);
    const Picture placed = shot(dir, "grid_drag_place.png");
    const Picture erased = shot(dir, "grid_drag_erase.png");
    EXPECT_EQ(differing(placed, keys, GRID), 341);
    EXPECT_EQ(differing(placed, erased, GRID), 136);

    // The jumps move the view away; C brings it back to the centre.
    const Picture centre = shot(dir, "grid_centre.png");
    const Picture paged = shot(dir, "grid_paged.png");
    EXPECT_EQ(differing(centre, paged, GRID), 44);
    const Shot_case jumps[] = {{"grid_top.png", 12838},
                               {"grid_bottom.png", 9056},
                               {"grid_far_right.png", 19249},
                               {"grid_far_left.png", 20000}};
    for (const Shot_case& jump : jumps)
        EXPECT_EQ(differing(shot(dir, jump.name), centre, GRID), jump.pixels) << jump.name;

    // The marker on the bars: lower bar first item, last item, upper bar; Esc removes it.
    const Picture bar_top = shot(dir, "grid_bar_top.png");
    EXPECT_EQ(differing(bar_top, centre, HEADER), 63);
    EXPECT_EQ(differing(shot(dir, "grid_bar_right.png"), bar_top, HEADER), 126);
    EXPECT_EQ(differing(shot(dir, "grid_bar_upper.png"), bar_top, HEADER), 98);
    EXPECT_EQ(differing(shot(dir, "grid_bar_left.png"), centre, HEADER), 0);

    // Clicks on the lower bar's items: each moves the view; Center brings it back.
    // The jumps reach the chart's edges; the arrows scroll 30 stitches over the empty
    // grid, which moves the few symbols and the dashed lines only.
    const Shot_case clicks[] = {
        {"grid_click_top.png", 12800},      {"grid_click_bottom.png", 9018},
        {"grid_click_far_left.png", 14578}, {"grid_click_far_right.png", 13528},
        {"grid_enter_top.png", 12800},      {"grid_click_arrow_right.png", 490},
        {"grid_click_arrow_up.png", 320},   {"grid_click_arrow_down.png", 388},
        {"grid_click_arrow_left.png", 342}};
    for (const Shot_case& click : clicks)
        EXPECT_EQ(differing(shot(dir, click.name), centre, GRID), click.pixels) << click.name;
    EXPECT_EQ(differing(shot(dir, "grid_click_centre.png"), paged, GRID), 44);
    EXPECT_EQ(differing(shot(dir, "grid_enter_centre.png"), paged, GRID), 44);
}

TEST(CoverageScript, PrintMenuImagesPrinterStreamAndSettings) {
    const std::string dir = test_support::make_ready_dir("coverage_print");
    // Printing polls for Esc at every pixel: the default idle count keeps the script's
    // keys for the moments the program waits.
    run_in(dir, "coverage_print.script",
           {{"GIFCHT_PRINTER", dir + "/out.prn"}, {"GIFCHT_SCRIPT_IDLE", "50000"}});
    const Picture menu = shot(dir, "print_menu.png");

    // Item 1: the whole chart, 70 stitches of 9 dots and the first ruled column.
    const Gif whole = read_gif(dir + "/CHTPRT/WHOLE.GIF");
    EXPECT_EQ(whole.width, 1 + 9 * 70);
    EXPECT_GT(whole.height, 9 * 46);
    // Item 2: the area of the picture view, narrowed by one stitch on the left and right.
    const Picture view = shot(dir, "print_area_view.png");
    EXPECT_EQ(differing(view, menu, HEADER), 2257);
    EXPECT_EQ(differing(shot(dir, "print_area_moved.png"), view, Area{0, 11, 100, 80}), 182);
    EXPECT_EQ(differing(shot(dir, "print_sides_menu.png"), view, BOX), 5826);
    const Gif part = read_gif(dir + "/CHTPRT/PART.GIF");
    EXPECT_EQ((part.width - 1) % 9, 0);
    EXPECT_LT(part.width, whole.width);
    EXPECT_GT(part.width, 9 * 20);

    // Items 5 and 6: printer information before and after switching density and speed.
    const Picture info = shot(dir, "print_info.png");
    EXPECT_EQ(differing(info, menu, BOX), 6439);
    EXPECT_EQ(differing(shot(dir, "print_settings.png"), menu, BOX), 9074);
    EXPECT_EQ(differing(shot(dir, "print_info_after.png"), info, BOX), 94);

    // Item 3: the ready message, then ESC/P graphics in the printer stream.
    EXPECT_EQ(differing(shot(dir, "print_ready_message.png"), menu, BOX), 9640);
    std::ifstream in(dir + "/out.prn", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty());
    const escp::Page page = escp::read(bytes, 3);
    EXPECT_TRUE(page.errors.empty()) << page.errors.front();
    EXPECT_GT(page.total_dots(), 10000);
    // Item 4 printed the part after it: a second job in the same stream.
    EXPECT_EQ(differing(shot(dir, "print_part_ready.png"), menu, BOX), 28756);
    EXPECT_GT(coloured(shot(dir, "print_part_printed.png"), GRID), 5000);
    EXPECT_GE(page.resets, 2);
    // Item 7: the PDF pattern, named after the file the chart was last written to (the
    // print image PART.GIF), and the message that names it.
    EXPECT_EQ(test_support::read_file(dir + "/PART.PDF").substr(0, 5), "%PDF-");
    EXPECT_EQ(differing(shot(dir, "print_pdf_written.png"), menu, BOX), 24964);
}

TEST(CoverageScript, PictureViewOptionsOfTheFindScaleAndResizeModes) {
    const std::string dir = test_support::make_ready_dir("coverage_view");
    run_in(dir, "coverage_view.script");
    const Picture before = shot(dir, "view_grid_before.png");

    // Mode 10: the option line and the picture; the box moves, the canvas scrolls, and
    // go there moves the grid view five stitches right.
    const Picture find = shot(dir, "view10.png");
    EXPECT_EQ(differing(find, before, HEADER), 2215);
    EXPECT_GT(coloured(find, Area{0, 11, 69, 57}), 1500);
    EXPECT_EQ(coloured(find, Area{80, 60, 639, 349}), 0);
    EXPECT_EQ(differing(shot(dir, "view10_box_moved.png"), find, Area{0, 11, 120, 60}), 168);
    EXPECT_EQ(differing(shot(dir, "view10_scrolled.png"), find, Area{0, 0, 639, 60}), 3436);
    EXPECT_EQ(differing(shot(dir, "view_grid_there.png"), before, GRID), 40226);

    // Mode 30: rows up doubles the picture's height, columns up its width; down again
    // gives back the original preview.
    const Picture scale = shot(dir, "view30.png");
    const int one = coloured(scale, Area{0, 11, 639, 349});
    EXPECT_GT(one, 1500);
    EXPECT_NEAR(coloured(shot(dir, "view30_rows_up.png"), Area{0, 11, 639, 349}), 2 * one,
                one / 10);
    EXPECT_NEAR(coloured(shot(dir, "view30_cols_up.png"), Area{0, 11, 639, 349}), 2 * one,
                one / 10);
    EXPECT_EQ(differing(shot(dir, "view30_back.png"), scale, Area{0, 11, 639, 349}), 0);
    // The ratio menu, a ratio of 3 on the option line, the size display.
    EXPECT_EQ(differing(shot(dir, "view30_ratio_menu.png"), scale, BOX), 9253);
    EXPECT_EQ(differing(shot(dir, "view30_ratio_3.png"), scale, Area{0, 0, 639, 10}), 144);
    EXPECT_EQ(differing(shot(dir, "view30_size_info.png"), scale, BOX), 6747);

    // Saved with rows up at ratio 3: every row three times.
    const Gif rose = read_gif(dir + "/rose.gif");
    const Gif scaled = read_gif(dir + "/SCALED.GIF");
    ASSERT_EQ(scaled.width, 70);
    ASSERT_EQ(scaled.height, 3 * 46);
    Gif every_third = scaled;
    every_third.height = 46;
    every_third.pixels.clear();
    for (int y = 0; y < scaled.height; ++y) {
        if (y % 3 == 0)
            for (int x = 0; x < 70; ++x)
                every_third.pixels.push_back(static_cast<unsigned char>(scaled.at(x, y)));
        else
            for (int x = 0; x < 70; ++x)
                EXPECT_EQ(scaled.at(x, y), scaled.at(x, y - 1)) << x << "," << y;
    }
    expect_same_pattern(every_third, rose);
    EXPECT_GT(coloured(shot(dir, "view_scaled.png"), GRID), 5000);

    // Mode 40: the resize view's option line; saved at 35 stitches wide.
    EXPECT_EQ(differing(shot(dir, "view40.png"), before, HEADER), 1988);
    const Gif resized = read_gif(dir + "/RESIZED.GIF");
    EXPECT_EQ(resized.width, 35);
    EXPECT_EQ(resized.height, 3 * 46);
}

TEST(CoverageScript, InfoMenuSizesGaugeLinesAndTheSettingsFile) {
    const std::string home = test_support::make_ready_dir("coverage_info_home");
    const std::string dir = test_support::make_temp_dir("coverage_info");
    write_small_gif(dir + "/small.gif");
    run_in(dir, "coverage_info.script", {{"GIFCHT_HOME", home}});
    const Picture menu = shot(dir, "info_menu.png");

    EXPECT_EQ(differing(menu, shot(dir, "info_width_prompt.png"), PROMPT), 2382);
    EXPECT_EQ(differing(shot(dir, "info_width_message.png"), menu, BOX), 12116);
    // Item 2: 8 to 12 rows, the rows on even grid rows doubled.
    EXPECT_EQ(differing(shot(dir, "info_resize_view.png"), menu, HEADER), 1964);
    EXPECT_EQ(
        read_gif(dir + "/I2.GIF").rows(),
        (std::vector<std::string>{SMALL[0], SMALL[0], SMALL[1], SMALL[2], SMALL[2], SMALL[3],
                                  SMALL[4], SMALL[4], SMALL[5], SMALL[6], SMALL[6], SMALL[7]}));
    // Items 3 and 4: the cells grow; item 5 gives them another shape.
    const Picture gauge = shot(dir, "info_gauge.png");
    EXPECT_EQ(differing(gauge, shot(dir, "info_resized.png"), GRID), 69868);
    EXPECT_EQ(differing(shot(dir, "info_width_choice.png"), gauge, BOX), 6592);
    EXPECT_EQ(differing(shot(dir, "info_gauge_wide.png"), gauge, GRID), 58583);
    // Item 6: 12 to 10 rows, two rows dropped.
    EXPECT_EQ(differing(shot(dir, "info_height_view.png"), gauge, HEADER), 2104);
    EXPECT_EQ(read_gif(dir + "/I6.GIF").rows(),
              (std::vector<std::string>{SMALL[0], SMALL[1], SMALL[2], SMALL[2], SMALL[3], SMALL[4],
                                        SMALL[5], SMALL[6], SMALL[6], SMALL[7]}));
    // Items 7 to 10: the dashed lines change; the settings file holds them and the gauge
    // of item 5; restoring brings back the saved lines.
    const Picture lines = shot(dir, "info_lines.png");
    EXPECT_EQ(differing(lines, shot(dir, "info_lines_changed.png"), GRID), 910);
    EXPECT_EQ(differing(shot(dir, "info_restored.png"), lines, GRID), 0);
    EXPECT_EQ(test_support::read_file(home + "/gifcht.cfg"), "6.000000,10.000000,3,2\n");
}

TEST(CoverageScript, HelpMenuShowsEachOfItsPages) {
    const std::string dir = test_support::make_temp_dir("coverage_help");
    run_in(dir, "coverage_help.script");
    const Picture chart = shot(dir, "help_chart.png");
    EXPECT_EQ(differing(shot(dir, "help_menu.png"), chart, BOX), 15594);
    std::set<uint64_t> pages;
    // Pixels each help page changes on the whole screen.
    const int page_pixels[14] = {156243, 158580, 161538, 158032, 160736, 162060, 158490,
                                 158210, 160809, 161272, 159197, 160202, 158763, 159418};
    for (int k = 1; k <= 14; ++k) {
        const std::string name = (k < 10 ? "help_0" : "help_") + std::to_string(k) + ".png";
        const Picture page = shot(dir, name);
        EXPECT_EQ(differing(page, chart, SCREEN), page_pixels[k - 1]) << name;
        pages.insert(fingerprint(page));
    }
    EXPECT_EQ(pages.size(), 14u);
    EXPECT_EQ(differing(shot(dir, "help_back.png"), chart, SCREEN), 0);
}

TEST(CoverageScript, UpperBarClicksAndTheRefusalsOfAnEmptyChart) {
    const std::string dir = test_support::make_temp_dir("coverage_bars");
    run_in(dir, "coverage_bars.script");
    const Picture start = shot(dir, "bars_start.png");
    std::set<uint64_t> boxes;
    const Shot_case menus[] = {
        {"bars_file.png", 13796}, {"bars_edit.png", 19101},  {"bars_symbols.png", 7858},
        {"bars_view.png", 5744},  {"bars_print.png", 11889}, {"bars_print_empty.png", 5924},
        {"bars_info.png", 14573}, {"bars_help.png", 15594},  {"bars_f7_empty.png", 6106}};
    for (const auto& [name, pixels] : menus) {
        const Picture p = shot(dir, name);
        EXPECT_EQ(differing(p, start, BOX), pixels) << name;
        boxes.insert(fingerprint(p));
    }
    EXPECT_EQ(boxes.size(), 9u);
    EXPECT_EQ(differing(shot(dir, "bars_end.png"), start, SCREEN), 0);
}

TEST(CoverageScript, TheCommandsThatEndTheProgram) {
    // F9: cancelled it goes on; then the chart is saved and the program ends.
    std::string dir = test_support::make_temp_dir("coverage_end_f9");
    run_in(dir, "coverage_end_f9.script");
    EXPECT_TRUE(fs::exists(dir + "/end_f9_cancelled.png"));
    EXPECT_GT(fs::file_size(dir + "/END.CHT"), 0u);
    EXPECT_FALSE(fs::exists(dir + "/end_f9_never.png"));
    // File menu, item 8.
    dir = test_support::make_temp_dir("coverage_end_file8");
    run_in(dir, "coverage_end_file8.script");
    EXPECT_GT(fs::file_size(dir + "/MENU.CHT"), 0u);
    EXPECT_FALSE(fs::exists(dir + "/end_file8_never.png"));
    // File menu, item 7: the first answer stays, the second ends.
    dir = test_support::make_temp_dir("coverage_end_quit");
    run_in(dir, "coverage_end_quit.script");
    const Picture question = shot(dir, "end_quit_question.png");
    const Picture stayed = shot(dir, "end_quit_stayed.png");
    EXPECT_EQ(differing(question, stayed, BOX), 3888);
    EXPECT_FALSE(fs::exists(dir + "/end_quit_never.png"));
    // F10, with a symbol placed and nothing saved.
    dir = test_support::make_temp_dir("coverage_end_f10");
    run_in(dir, "coverage_end_f10.script");
    EXPECT_TRUE(fs::exists(dir + "/end_f10_before.png"));
    EXPECT_FALSE(fs::exists(dir + "/end_f10_never.png"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".CHT") << entry.path();
}
