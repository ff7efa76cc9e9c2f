// Menu loading, the value columns, Convert_float, and the box menus' key loop: rows
// chosen, scrolling and wrapping, the screen and the bar colours put back.
#include "menus/domenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "grid/findrow.h"
#include "menus/menus_fixture.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/metrics.h"
#include "shell/printer_desc.h"

namespace {

using menus_fixture::ends_program;
using menus_fixture::palette;
using menus_fixture::screen;
using platform_testing::type_codes;

// The values above 255 are 256 plus the PC scan code of a key that has no character: Down is scan
// code 80, so 336.
constexpr int ENTER = 13, ESC = 27, DEL = 339, UP = 328, DOWN = 336, PGUP = 329, PGDN = 337,
              HOME = 327, END = 335;

// ---- Convert_float ----

struct Float_case {
    float value;
    const char* text;
};

class Convert : public ::testing::TestWithParam<Float_case> {};

TEST_P(Convert, WritesTwoTruncatedDecimals) {
    char buffer[7];
    // With no zero byte left in the buffer, the text can only match if Convert_float writes the
    // terminator itself. Six characters and that terminator fill all seven bytes.
    std::memset(buffer, 'x', sizeof buffer);
    Convert_float(buffer, GetParam().value);
    EXPECT_STREQ(buffer, GetParam().text);
}

// Values are cut, not rounded, and as floats 2.3 and 999.99 lie just below their decimal form, so
// they give 2.29 and 999.98. Too large a value ends at that same 999.98, and a negative one at
// 0.00.
INSTANTIATE_TEST_SUITE_P(Values, Convert,
                         ::testing::Values(Float_case{12.5f, "12.50"}, Float_case{5.05f, "5.05"},
                                           Float_case{100.0f, "100.00"}, Float_case{0.0f, "0.00"},
                                           Float_case{2.3f, "2.29"}, Float_case{999.99f, "999.98"},
                                           Float_case{64.0f, "64.00"},
                                           // outside what six characters hold
                                           Float_case{1234.5f, "999.98"},
                                           Float_case{-3.0f, "0.00"}));

// ---- loading ----

class Loading : public menus_fixture::Menus {
  protected:
    // Gives each loaded row as "prompt|info". The strings are copies, so an earlier result stays
    // valid when the next load overwrites list and items.
    std::vector<std::string> load(int which_menu) {
        Load_menu(which_menu, list, items);
        std::vector<std::string> rows;
        // The list normally ends at a null prompt; the bound stops the walk if all the rows are in
        // use.
        for (int k = 0; k < MENU_LIST_ROWS && list[k].prompt != nullptr; ++k)
            rows.push_back(std::string(list[k].prompt) + "|" + list[k].info);
        return rows;
    }
    // An index and menu files of our own in a fresh data directory.
    void menus(const std::string& index,
               const std::vector<std::pair<std::string, std::string>>& files) {
        // The program's own files are copied first, so a file given here under one of their names
        // replaces that copy for this test alone.
        const std::string dir = data_dir_with("allmenus.fle", index);
        for (const auto& [name, text] : files)
            test_support::write_file(dir + "/" + name, text);
    }
    MENU list[MENU_LIST_ROWS];
    menu_item_block items;
};

TEST_F(Loading, FirstIndexRecordWins) {
    menus("7 one.mnu\n7 two.mnu\n", {{"one.mnu", "FIRST$\n"}, {"two.mnu", "SECOND$\n"}});
    EXPECT_EQ(load(7), (std::vector<std::string>{"CANCEL|", "FIRST|"}));
}

// The two index records stand on one line, so a blank separates them as well as a line end does.
// The same empty file gives menu 7 its CANCEL row and menu 9 nothing.
TEST_F(Loading, EmptyMenuFile) {
    menus("7 empty.mnu 9 empty.mnu", {{"empty.mnu", ""}});
    EXPECT_EQ(load(7), (std::vector<std::string>{"CANCEL|"}));
    EXPECT_TRUE(load(9).empty()); // no CANCEL row: the list ends at once
}

// The dollar sign ends an item, so blanks before it are kept, while blanks at the start of the
// line are dropped. The last item has 39 characters and is cut to 34.
TEST_F(Loading, ItemsKeepBlanksAndCommasAndLongOnesAreCut) {
    menus("13 items.mnu", {{"items.mnu", "ADD A ROW, AT THE TOP$\n  LEADING AND TRAILING  $\n"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789XYZ$\n"}});
    EXPECT_EQ(load(13), (std::vector<std::string>{"CANCEL|", "ADD A ROW, AT THE TOP|",
                                                  "LEADING AND TRAILING  |",
                                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567|"}));
}

// Fifteen rows are the limit, CANCEL included: menu 13 gets as far as ITEM 14, while menu 9, which
// has no CANCEL row, gets to ITEM 15.
TEST_F(Loading, AFileLongerThanTheMenuHoldsIsCut) {
    std::string text;
    for (int k = 1; k <= 20; ++k)
        text += "ITEM " + std::to_string(k) + "$\n";
    menus("13 long.mnu 9 long.mnu", {{"long.mnu", text}});
    const auto ordinary = load(13);
    ASSERT_EQ(ordinary.size(), 15u);
    EXPECT_EQ(ordinary.back(), "ITEM 14|");
    const auto no_cancel = load(9);
    ASSERT_EQ(no_cancel.size(), 15u);
    EXPECT_EQ(no_cancel.front(), "ITEM 1|");
    EXPECT_EQ(no_cancel.back(), "ITEM 15|");
}

TEST_F(Loading, MissingFilesAreFatalMessages) {
    struct Case {
        std::string index;
        int menu;
        const char* message;
    };
    // In order: no index file at all, an index without a record for menu 7, and a record naming a
    // file that does not exist. An empty index string stands for the first case.
    for (const Case& c :
         {Case{"", 7, "43"}, Case{"1 file.mnu", 7, "44"}, Case{"7 gone.mnu", 7, "30"}}) {
        SetUp(); // the last case ended the program
        if (c.index.empty()) {
            // Empty arguments copy the program's files unchanged; the index is then deleted from
            // that copy, not from the source tree.
            data_dir_with("", "");
            std::remove((std::string(files_here) + "/allmenus.fle").c_str());
        } else {
            menus(c.index, {});
        }
        // The key must be waiting before the call, because load does not come back to the test
        // once the program ends.
        type_codes({ENTER});
        EXPECT_TRUE(ends_program([&] { load(c.menu); })) << c.message;
        EXPECT_EQ(std::string(banner), std::string("ERROR MESSAGE NUMBER WAS: ") + c.message);
    }
}

// Row 12 names the mode the key would switch to, not the one in force: with BLACK_AND_WHITE at 0
// it offers black symbols.
TEST_F(Loading, EditMenuSymbolSwitchAndMonochrome) {
    BLACK_AND_WHITE = 0;
    auto rows = load(2);
    ASSERT_GE(rows.size(), 13u);
    EXPECT_EQ(rows[12], "BLACK SYMBOLS   F12|");
    BLACK_AND_WHITE = 1;
    rows = load(2);
    EXPECT_EQ(rows[12], "COLOR SYMBOLS   F12|");
    MONOCHROME = 1;
    // Rows 0 to 9, then the threads of the chart in the place of the colour rows.
    rows = load(2);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[10], "THREADS OF THE CHART   CTRL-T|");
    // These flags are globals that outlive the test, so they are put back for whatever runs next.
    MONOCHROME = 0;
    BLACK_AND_WHITE = 0;
}

TEST_F(Loading, InformationMenuValues) {
    Image_width = 120;
    Image_height = 80;
    Stitchs_per_inch = 12.0f;
    Rows_per_inch = 2.3f;
    Inches_wide = 10.0f;
    Inches_high = 34.7826f;
    Dash_line_across = 5;
    Dash_line_up_down = 100;
    const auto rows = load(4);
    ASSERT_GE(rows.size(), 9u);
    const char* values[] = {"120", "80", "12.00", "2.29", "10.00", "34.78", "5", "100"};
    // Row 0 is CANCEL, so row k is compared with values[k - 1]. The text after the bar is the
    // value column, cut to two decimals: 34.7826 shows as 34.78.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(rows[k].substr(rows[k].find('|') + 1), values[k - 1]) << k;
}

TEST_F(Loading, PrinterValues) {
    std::strcpy(reinterpret_cast<char*>(printer_manufacturer), "MAKER");
    std::strcpy(reinterpret_cast<char*>(printer_model), "MODEL 9");
    page_width = 8.0f;
    page_height = 0.0f;
    This_Density = 1;
    Print_densities[1] = 120;
    Print_speeds[1] = 1;
    auto rows = load(6);
    ASSERT_GE(rows.size(), 6u); // the file may add a closing line of its own
    const char* values[] = {"MAKER", "MODEL 9", "8.00", "CONTINUOUS", "106", "NORMAL"};
    // This menu has no CANCEL row, so rows and values share the same index. A page height of 0
    // reads CONTINUOUS instead of a number.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(rows[k].substr(rows[k].find('|') + 1), values[k]) << k;
    page_height = 11.0f;
    Print_speeds[1] = 0;
    rows = load(6);
    EXPECT_EQ(rows[3].substr(rows[3].find('|') + 1), "11.00");
    EXPECT_EQ(rows[5].substr(rows[5].find('|') + 1), "DOUBLE");
}

TEST_F(Loading, SymbolMenuRows) {
    // One element more than the menu has rows, for the null prompt that ends the list.
    MENU symbols[SYMBOL_MENU_ROWS + 1];
    Load_symbol_menu(symbols);
    EXPECT_STREQ(symbols[0].prompt, "CANCEL");
    EXPECT_EQ(symbols[SYMBOL_MENU_ROWS].prompt, nullptr);
    EXPECT_STREQ(symbols[1].prompt, "!");
    EXPECT_EQ(symbols[15].menu_color, 1);
    EXPECT_EQ(symbols[253].prompt[0], '\x1F');
    BLACK_AND_WHITE = 1;
    Load_symbol_menu(symbols);
    for (int i = 0; i < SYMBOL_MENU_ROWS; ++i)
        EXPECT_EQ(symbols[i].menu_color, 0) << i;
    BLACK_AND_WHITE = 0;
}

// ---- the key loop ----

// A list of n rows "ROW 0" .. "ROW n-1".
struct Rows {
    // All the texts are stored before any pointer to them is taken. Growing texts afterwards could
    // move short strings and leave the prompts dangling. A copy of a Rows would still point into
    // the original's texts.
    explicit Rows(int n) {
        for (int k = 0; k < n; ++k)
            texts.push_back("ROW " + std::to_string(k));
        for (const std::string& t : texts)
            list.push_back({t.c_str(), 0, ""});
        list.push_back({nullptr, 0, ""});
    }
    std::vector<std::string> texts;
    std::vector<MENU> list;
};

struct Key_case {
    // SYMBOL_MENU_ROWS here selects the program's own symbol menu through Do_menu; other counts
    // build a list of that many rows.
    int rows;
    std::vector<int> keys; // Enter (or Esc) is typed after them
    // Esc and Del give 0, the same result as choosing the first row.
    int chosen;
};

class Choosing : public menus_fixture::Menus, public ::testing::WithParamInterface<Key_case> {};

TEST_P(Choosing, ReturnsTheRowAndPutsTheScreenBack) {
    const Key_case& c = GetParam();
    const auto before = screen();
    const auto colors = palette();
    int chosen = -1;
    // The keys are queued before the menu opens, since its key loop runs inside the call below.
    for (int key : c.keys)
        type_codes({key});
    // Esc and Del close the menu by themselves, so an Enter after them would be left unread.
    if (c.keys.empty() || (c.keys.back() != ESC && c.keys.back() != DEL)) type_codes({ENTER});
    if (c.rows == SYMBOL_MENU_ROWS) {
        chosen = Do_menu(3);
    } else {
        // Calling the box routines directly means setting the letter size here, before the box is
        // drawn. Then come drawing, box_menu_start, whose result is the number of rows on screen
        // (16 for a list of 17), and box_select with that limit.
        menu_text_wide = text_2_width;
        menu_text_height = text_2_height;
        Rows rows(c.rows);
        Draw_menu_box(rows.list.data(), 0);
        const int limit = box_menu_start(rows.list.data(), 0, 0);
        EXPECT_EQ(limit, std::min(c.rows, 16));
        chosen = box_select(rows.list.data(), limit);
    }
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(palette(), colors);
}

std::vector<int> times(int key, int n) {
    return std::vector<int>(n, key);
}
std::vector<int> then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Down and Up wrap at the ends, but paging stops there: twenty Page Downs from row 0 end on 253. A
// page is 16 rows and keeps the offset, so Page Down, Down, Page Up goes 16, 17, 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, Choosing,
    ::testing::Values(
        // a list that fits: 16 rows
        Key_case{16, {}, 0}, Key_case{16, {DOWN, DOWN}, 2}, Key_case{16, {END}, 15},
        Key_case{16, {PGDN}, 15}, Key_case{16, {END, HOME}, 0}, Key_case{16, {END, PGUP}, 0},
        Key_case{16, {UP}, 15}, Key_case{16, times(DOWN, 16), 0},
        Key_case{16, {DOWN, DOWN, ESC}, 0}, Key_case{16, {DOWN, DEL}, 0},
        // 17 rows scroll
        Key_case{17, times(DOWN, 16), 16}, Key_case{17, times(DOWN, 17), 0}, Key_case{17, {UP}, 16},
        Key_case{17, {UP, UP}, 15}, Key_case{17, {END, PGUP}, 0},
        Key_case{17, then(times(DOWN, 16), times(UP, 16)), 0},
        Key_case{17, then(times(DOWN, 16), {UP}), 15},
        // the symbol menu: 254 rows
        Key_case{SYMBOL_MENU_ROWS, {PGDN}, 16}, Key_case{SYMBOL_MENU_ROWS, {PGDN, PGDN}, 32},
        Key_case{SYMBOL_MENU_ROWS, {END}, 253}, Key_case{SYMBOL_MENU_ROWS, {END, DOWN}, 0},
        Key_case{SYMBOL_MENU_ROWS, {UP}, 253}, Key_case{SYMBOL_MENU_ROWS, {PGDN, PGUP}, 0},
        Key_case{SYMBOL_MENU_ROWS, {PGDN, DOWN, PGUP}, 1},
        Key_case{SYMBOL_MENU_ROWS, then(times(PGDN, 20), {}), 253},
        Key_case{SYMBOL_MENU_ROWS, then({END}, times(UP, 20)), 233},
        Key_case{SYMBOL_MENU_ROWS, times(DOWN, 20), 20},
        Key_case{SYMBOL_MENU_ROWS, {PGDN, HOME}, 0}, Key_case{SYMBOL_MENU_ROWS, {DOWN, ESC}, 0}));

using Box = menus_fixture::Menus;

TEST_F(Box, BarColoursWhileOpenAndAfter) {
    // Neither value is one the open menu uses (4 and 59), so the last two checks pass only if the
    // earlier colours were really put back.
    setpalette(4, 12);
    setpalette(11, 33);
    Rows rows(3);
    menu_text_wide = text_2_width;
    menu_text_height = text_2_height;
    Draw_menu_box(rows.list.data(), 0);
    EXPECT_EQ(palette()[4], 4);
    EXPECT_EQ(palette()[11], 59);
    // Drawing the box has already changed the colours; box_select restores them, even when the
    // menu is cancelled.
    const int limit = box_menu_start(rows.list.data(), 0, 0);
    type_codes({ESC});
    box_select(rows.list.data(), limit);
    EXPECT_EQ(palette()[4], 12);
    EXPECT_EQ(palette()[11], 33);
}

TEST_F(Box, CursorLocationComesBack) {
    // Locations 1 and 3 survive the menu, but 2 comes back as 1.
    for (unsigned char where : {1, 2, 3}) {
        WHERE_CURSOR = where;
        type_codes({DOWN, ENTER});
        EXPECT_EQ(Do_menu(1), 1);
        EXPECT_EQ(WHERE_CURSOR, where == 2 ? 1 : where);
    }
}

TEST_F(Box, DisplaysLeaveTheBoxUp) {
    const auto before = screen();
    WIDTH = 120;
    HEIGHT = 80;
    SPI = 12.0f;
    RPI = 10.0f;
    // No key is typed: this menu displays its values and returns with the box still up, so the
    // caller has to restore the screen.
    EXPECT_GE(Do_menu(12), 4); // the four values and the file's own closing lines
    EXPECT_NE(screen(), before);
    EXPECT_STREQ(info_width, "120");
    EXPECT_STREQ(info_inches_high, "10.00");
    restore_screen_area();
    EXPECT_EQ(screen(), before);
}

class Mouse_choosing : public menus_fixture::Menus {
  protected:
    // Set in the constructor because SetUp, which runs after it, passes the flag on when it starts
    // the input.
    Mouse_choosing() { with_mouse_ = true; }
};

TEST_F(Mouse_choosing, RightButtonCancels) {
    ASSERT_TRUE(USING_MOUSE);
    // Moving the bar to row 2 first makes the 0 below come from the cancel and not from the row
    // the bar started on.
    type_codes({DOWN, DOWN});
    platform_testing::load_script("mouse click right\n");
    EXPECT_EQ(Do_menu(1), 0);
}

} // namespace
