// The whole program, headless, with the menus on the screen (tests/scripts/menus_*.script):
// screenshots of an open menu, a scrolled symbol menu, a prompt, a message and a help
// page, and the screen after each closed; and a chart saved before and after a symbol's
// colour and a palette entry were changed, read back byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::Picture;

// Colours of the start-up palette as the screenshots show them.
constexpr uint32_t BOX = 0x000000;      // palette entry 15 (EGA 0)
constexpr uint32_t BOX_TEXT = 0xFFFFFF; // entry 0 (EGA 63)
constexpr uint32_t BAR = 0x55FFFF;      // entry 11 while a menu is open (EGA 59)
constexpr uint32_t BAR_TEXT = 0xAA0000; // entry 4 while a menu is open (EGA 4)
constexpr int AREA_TOP = 17;            // the grid area starts below the two menu bars
constexpr int ROW = 8;                  // letter height of the menus

std::string run_script(const std::string& name, std::string* dir) {
    *dir = test_support::make_ready_dir("menus_script");
    const std::string script =
        test_support::read_file(std::string(GIFCHT_SOURCE_DIR) + "/tests/scripts/" + name);
    const auto run = test_support::run_program(*dir, script, {{"GIFCHT_SCRIPT_IDLE", "2000"}});
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

Picture shot(const std::string& dir, const std::string& name) {
    Picture p;
    EXPECT_TRUE(test_support::read_png(dir + "/" + name, &p)) << name;
    return p;
}

bool same_screen(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The screen y of the rows of menu row i (the bar covers ROW + 1 rows from there).
int row_top(int i) {
    return AREA_TOP + 16 + i * ROW;
}

class Menu_screens : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { run_script("menus_screens.script", &dir_); }
    static std::string dir_;
};
std::string Menu_screens::dir_;

TEST_F(Menu_screens, EveryBoxPutsTheScreenBack) {
    const Picture before = shot(dir_, "screens_before.png");
    ASSERT_EQ(before.height, 350);
    for (const char* after : {"screens_after_menu.png", "screens_after_symbols.png",
                              "screens_after_message.png", "screens_after_help.png"})
        EXPECT_TRUE(same_screen(before, shot(dir_, after))) << after;
}

TEST_F(Menu_screens, OpenMenuShowsItsRowsAndTheBarOnTheChosenRow) {
    const Picture before = shot(dir_, "screens_before.png");
    const Picture menu = shot(dir_, "screens_file_menu.png");
    // The box and its white text in the top-left corner of the grid area.
    EXPECT_GT(menu.count(BOX, 10, AREA_TOP + 10, 200, AREA_TOP + 80), 8000);
    EXPECT_GT(menu.count(BOX_TEXT, 22, row_top(0), 200, row_top(8)), 200);
    // The bar: light cyan with red text on row 2 only.
    EXPECT_GT(menu.count(BAR, 21, row_top(2) + 1, 200, row_top(3) - 1), 200);
    EXPECT_GT(menu.count(BAR_TEXT, 21, row_top(2) + 1, 200, row_top(3) - 1), 20);
    EXPECT_EQ(menu.count(BAR, 0, 0, 639, row_top(2) - 1), 0);
    EXPECT_EQ(menu.count(BAR, 0, row_top(3) + 1, 639, 349), 0);
    // Nothing changes far from the box.
    EXPECT_TRUE(menu.same_region(before, 320, 0, 639, 349));
    EXPECT_TRUE(menu.same_region(before, 0, 200, 639, 349));
}

TEST_F(Menu_screens, SymbolMenuScrolledByAPageAndARow) {
    const Picture first = shot(dir_, "screens_symbols_first.png");
    const Picture scrolled = shot(dir_, "screens_symbols.png");
    // First page: the bar on CANCEL; after Page Down and Down: on the second screen row.
    EXPECT_GT(first.count(BAR, 21, row_top(0) + 1, 100, row_top(1) - 1), 50);
    EXPECT_EQ(scrolled.count(BAR, 21, row_top(0) + 1, 100, row_top(1) - 1), 0);
    EXPECT_GT(scrolled.count(BAR, 21, row_top(1) + 1, 100, row_top(2) - 1), 50);
    // Other symbols stand in the rows: the box's rows below the bar differ.
    EXPECT_FALSE(scrolled.same_region(first, 22, row_top(3), 60, row_top(15)));
    // Sixteen rows on screen: the box reaches below the sixteenth row.
    EXPECT_GT(scrolled.count(BOX, 12, row_top(16), 40, row_top(16) + 4), 50);
}

TEST_F(Menu_screens, PromptShowsWhatIsTyped) {
    const Picture before = shot(dir_, "screens_before.png");
    const Picture prompt = shot(dir_, "screens_prompt.png");
    // The strip below the menu bars, text in it, the rest of the screen untouched.
    EXPECT_GT(prompt.count(BOX, 19, AREA_TOP + 16, 200, AREA_TOP + 26), 1000);
    EXPECT_GT(prompt.count(BOX_TEXT, 18, AREA_TOP + 16, 280, AREA_TOP + 26), 100);
    EXPECT_TRUE(prompt.same_region(before, 0, AREA_TOP + 27, 639, 349));
    EXPECT_TRUE(prompt.same_region(before, 0, 0, 639, AREA_TOP + 15));
}

TEST_F(Menu_screens, MessageBoxShowsThreeLines) {
    const Picture before = shot(dir_, "screens_before.png");
    const Picture message = shot(dir_, "screens_message.png");
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(message.count(BOX_TEXT, 22, row_top(i), 230, row_top(i) + ROW - 1), 50) << i;
    EXPECT_TRUE(message.same_region(before, 0, 120, 639, 349));
}

TEST_F(Menu_screens, HelpPageCoversTheChartArea) {
    const Picture help = shot(dir_, "screens_help.png");
    const int pixels = 640 * (330 - AREA_TOP);
    const int page = help.count(BOX, 0, AREA_TOP, 639, 329);
    EXPECT_GT(page, pixels * 8 / 10); // the page colour, not the chart's grid
    EXPECT_GT(help.count(BOX_TEXT, 0, AREA_TOP, 639, 329), 2000);
}

// ---- a symbol's colour and a palette entry, saved in a chart file ----

std::vector<unsigned char> bytes_of(const std::string& path) {
    const std::string text = test_support::read_file(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The component bytes that the chart file holds for an EGA colour number.
std::vector<unsigned char> table_entry(int ega) {
    auto level = [&](int upper, int lower) {
        return static_cast<unsigned char>(85 * (2 * ((ega >> upper) & 1) + ((ega >> lower) & 1)));
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// The EGA colour number of a table entry.
int ega_of(const unsigned char* rgb) {
    auto bits = [](unsigned char c, int upper, int lower) {
        return (c >= 128 ? 1 << upper : 0) | ((c >= 64 && c < 128) || c >= 192 ? 1 << lower : 0);
    };
    return bits(rgb[0], 2, 5) | bits(rgb[1], 1, 4) | bits(rgb[2], 0, 3);
}

TEST(Recolor_script, ColourTableAndSettingsBlockShowTheChange) {
    std::string dir;
    run_script("menus_recolor_save.script", &dir);
    const auto before = bytes_of(dir + "/BEFORE.CHT");
    const auto after = bytes_of(dir + "/AFTER.CHT");
    ASSERT_GT(before.size(), 13u + 48 + 10 + 259);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_EQ(std::string(before.begin(), before.begin() + 6), "CHTV32");

    // Palette entry 3 took the third colour of the sample run that starts at its old
    // colour number (the run skips 63 and multiples of 8).
    const int old_color = ega_of(&before[13 + 3 * 3]);
    int n = old_color, third = 0;
    for (int e = 1; e <= 3; ++e) {
        if (n == 63 || n == 127 || n == 191 || n == 255) ++n;
        if (n % 8 == 0) ++n;
        third = n++;
    }
    const auto entry = table_entry(third & 63);
    EXPECT_EQ(std::vector<unsigned char>(after.begin() + 22, after.begin() + 25), entry);

    // The settings block follows the image descriptor: symbol 1's colour is now 3.
    const std::size_t block = 13 + 48 + 10;
    EXPECT_EQ(before[block], 1);
    EXPECT_EQ(after[block], 3);

    // Nothing else of the two files differs.
    for (std::size_t k = 0; k < before.size(); ++k) {
        if ((k >= 22 && k < 25) || k == block) continue;
        EXPECT_EQ(before[k], after[k]) << "byte " << k;
    }
}

} // namespace
