// The screen frame: both pages alike, the status line alone on request, the fixed field
// of the file name, the directory, and a missing or short headers.hdr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grid/setuppag.h"
#include "grid_fixture.h"
#include "shell/data_files.h"
#include "shell/getinput.h"

namespace {

namespace fs = std::filesystem;
using grid_test::Grid_screen;

// Checks the frame that Set_up_pages draws around the grid area, by reading back whole pages of
// pixels and comparing or counting colours. The labels come from a headers.hdr written for each
// test, in which a dollar sign ends every item. Set_up_pages(0) draws the full frame and
// Set_up_pages(1) only the status line. Reading a page changes the active page and the viewport,
// so a test that draws afterwards has to set them again.
constexpr char HEADERS[] = "SYM: $NAME: $DIR: $FILE$EDIT$SYMBOLS$VIEW$PRINT$INFO$HELP$"
                           "TOP$BOTTOM$FAR LEFT$FAR RIGHT$CENTER$";

class Frame : public Grid_screen {
  protected:
    void SetUp() override {
        Grid_screen::SetUp();
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("gifcht_frame_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        working_directory = dir_.string();
        // This points into the string's own buffer, so working_directory must not change while
        // files_here is in use.
        files_here = working_directory.c_str();
        write_headers(HEADERS);
        const int top[7] = {10, 60, 110, 170, 220, 270, 320};
        for (int j = 0; j < 7; ++j)
            MOUSE_TOP_ROW_OPTIONS[j] = MOUSE_BOTTOM_ROW_OPTIONS[j] = top[j];
        MOUSE_UP_1 = 400;
        MOUSE_DOWN_1 = 420;
        MOUSE_LEFT_1 = 440;
        MOUSE_RIGHT_1 = 460;
        // Only symbol 1 is red (4) and only symbol 2 green (2), so counting those colours finds
        // the current symbol and nothing else.
        for (int c = 0; c < 256; ++c)
            symbol_table[c] = {15, "?"};
        symbol_table[1] = {4, "!"};
        symbol_table[2] = {2, "\""};
        current_symbol = 1;
        file_name[0] = '\0';
        old_cwd_ = fs::current_path();
        fs::current_path("/tmp"); // short enough to be shown
        // An exit then arrives as an Exit_called exception instead of ending the test program.
        platform_testing::catch_exits(true);
    }
    void TearDown() override {
        platform_testing::catch_exits(false);
        // Must come before remove_all, because a test may have made a directory inside dir_ the
        // current one.
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
        working_directory.clear();
        files_here = "";
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Set_up_pages reads it.
    void write_headers(const std::string& text) { std::ofstream(dir_ / "headers.hdr") << text; }

    // Every pixel of a page, row by row.
    std::vector<int> page(int which) {
        // Both settings stay in force after the return: the active page is then the one read, and
        // the viewport is the full screen.
        setactivepage(which);
        setviewport(0, 0, max_x_screen, max_y_screen, 1);
        std::vector<int> p;
        for (int y = 0; y <= max_y_screen; ++y)
            for (int x = 0; x <= max_x_screen; ++x)
                p.push_back(getpixel(x, y));
        return p;
    }
    int at(const std::vector<int>& p, int x, int y) { return p[y * (max_x_screen + 1) + x]; }
    // Both corners are included, so a full row from 0 to max_x_screen counts max_x_screen + 1
    // pixels.
    int count(const std::vector<int>& p, int colour, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += at(p, x, y) == colour;
        return n;
    }
    int status_top() const { return max_y_screen - text_0_height; }
    // Where the status line's third label starts.
    int directory_label_x() {
        // The first label and the symbol are measured in the default font, the name field in the
        // small one: 15 character widths after its label, whatever the name's length. The small
        // font is left selected.
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        int x = 10 + textwidth("SYM: ") + text_0_width + 1;
        settextstyle(SMALL_FONT, HORIZ_DIR, 0);
        return x + textwidth("NAME: ") + 15 * text_2_width;
    }

    fs::path dir_, old_cwd_;
};

TEST_F(Frame, FullSetUpDrawsTheSameFrameOnBothPages) {
    Set_up_pages(0);
    const std::vector<int> p0 = page(0), p1 = page(1);
    EXPECT_EQ(p0, p1);
    const int sep = 2 * text_2_height;
    EXPECT_EQ(count(p0, 15, 0, sep, max_x_screen, sep), max_x_screen + 1); // separator
    EXPECT_GT(count(p0, 15, 10, 0, 55, sep - 1), 0);                       // FILE
    EXPECT_GT(count(p0, 15, 320, 0, 390, text_2_height - 1), 0);           // HELP
    EXPECT_GT(count(p0, 15, 10, text_2_height, 55, sep - 1), 0);           // TOP
    for (int x : {400, 420, 440, 460})                                     // the arrows
        EXPECT_GT(count(p0, 15, x, text_2_height, x + 7, sep - 1), 0) << x;
    EXPECT_EQ(count(p0, 15, 0, sep + 1, max_x_screen, status_top() - 1), 0); // empty grid
    // The current symbol in its own colour, right after the first label.
    const int sx = 10 + textwidth("SYM: ");
    EXPECT_GT(count(p0, 4, sx, status_top(), sx + text_0_width, max_y_screen), 0);
    // The same count over the whole page means that no red lies outside the symbol's cell.
    EXPECT_EQ(count(p0, 4, 0, 0, max_x_screen, max_y_screen),
              count(p0, 4, sx, status_top(), sx + text_0_width, max_y_screen));
}

TEST_F(Frame, TheGridAreaViewportIsLeftSet) {
    active_page = 1;
    Set_up_pages(0);
    EXPECT_EQ(getactivepage(), 1);
    const std::vector<int> before = page(1);
    // Needed again because page(1) widened the viewport to the full screen, and clearviewport
    // would then wipe the frame too.
    Set_up_pages(0);
    clearviewport(); // as the grid view does
    setcolor(9);
    line(0, 0, max_x_screen, 0); // the grid area's first row
    const std::vector<int> after = page(1);
    // The grid area runs from below the separator to the status line's top row.
    const int first = 2 * text_2_height + 1, last = max_y_screen - text_0_height;
    for (int y = 0; y <= max_y_screen; ++y)
        for (int x = 0; x <= max_x_screen; ++x) {
            // Row first holds the line in colour 9, the rows after it up to last are blank, and
            // all others must be as before.
            const int expected = y == first ? 9 : y > first && y <= last ? 0 : at(before, x, y);
            ASSERT_EQ(at(after, x, y), expected) << x << "," << y;
        }
}

TEST_F(Frame, StatusOnlyRedrawsTheStatusLineOfEveryPage) {
    Set_up_pages(0);
    for (int i = 0; i <= 1; ++i) { // a mark in the header and one in the grid area
        setactivepage(i);
        setviewport(0, 0, max_x_screen, max_y_screen, 1);
        putpixel(600, 3, 9);
        putpixel(600, 100, 9);
    }
    // Going from red to green shows that the old symbol is erased on both pages, not just drawn
    // over.
    current_symbol = 2;
    Set_up_pages(1);
    for (int i = 0; i <= 1; ++i) {
        const std::vector<int> p = page(i);
        EXPECT_EQ(at(p, 600, 3), 9) << i;
        EXPECT_EQ(at(p, 600, 100), 9) << i;
        EXPECT_EQ(count(p, 4, 0, status_top(), max_x_screen, max_y_screen), 0) << i;
        EXPECT_GT(count(p, 2, 0, status_top(), max_x_screen, max_y_screen), 0) << i;
    }
}

TEST_F(Frame, AnyFileNameLeavesTheDirectoryLabelInPlace) {
    const int x = directory_label_x();
    std::strcpy(file_name, "A");
    Set_up_pages(1);
    const std::vector<int> short_name = page(0);
    std::strcpy(file_name, "ABCDEFGH.CHT");
    Set_up_pages(1);
    const std::vector<int> long_name = page(0);
    // Makes sure the name is drawn at all; otherwise the comparison below would prove nothing.
    EXPECT_NE(short_name, long_name);
    for (int y = status_top(); y <= max_y_screen; ++y)
        for (int k = x; k <= max_x_screen; ++k)
            ASSERT_EQ(at(short_name, k, y), at(long_name, k, y)) << k << "," << y;
}

TEST_F(Frame, ALongDirectoryIsShownByItsLastPart) {
    // The operands below may be evaluated in either order, so the small font must already be set
    // when the DIR label is measured.
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    const int after_label = directory_label_x() + textwidth("DIR: ");
    fs::path deep = dir_ / "a_directory_name_long_enough" / "and_deeper_still_to_be_cut";
    fs::create_directories(deep);
    fs::current_path(deep);
    Set_up_pages(1);
    // Copied before page 1 is wiped and used to draw the expected text.
    std::vector<int> shown = page(0);
    // What is drawn is "..." and the last 37 characters, ending with the directory's name.
    setactivepage(1);
    setviewport(0, 0, max_x_screen, max_y_screen, 1);
    clearviewport();
    setcolor(15);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    // The last directory name has 26 characters, so the slash and ten more from its parent fit:
    // "...ong_enough/and_deeper_still_to_be_cut".
    std::string tail = "..." + deep.string().substr(deep.string().size() - 37);
    outtextxy(after_label, status_top(), tail.c_str());
    std::vector<int> expected = page(1);
    for (int y = status_top(); y <= max_y_screen; ++y)
        for (int k = after_label; k <= max_x_screen; ++k)
            ASSERT_EQ(at(shown, k, y), at(expected, k, y)) << k << "," << y;
    setactivepage(0);
}

TEST_F(Frame, AFileNameLongerThanTwelveIsCut) {
    const int x = directory_label_x();
    std::strcpy(file_name, "ABCDEFGHIJKL");
    Set_up_pages(1);
    const std::vector<int> twelve = page(0);
    std::strcpy(file_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ.GIF");
    Set_up_pages(1);
    // Twelve letters against a name of 30 characters that begins with the same twelve: the whole
    // page must match, not just the name field.
    EXPECT_EQ(twelve, page(0)) << "the name stops at 12 characters, before x " << x;
}

TEST_F(Frame, ALongItemIsCutToTheBuffer) {
    std::string text(HEADERS);
    // Overwrites the dollar sign after CENTER, so the item becomes CENTERX plus 300 letters, 307
    // characters in all.
    text.back() = 'X'; // the last item runs on for 300 characters
    write_headers(text + std::string(300, 'W') + "$");
    Set_up_pages(0);
    // The buffer is full up to its terminating zero, and it still holds the last item read.
    EXPECT_EQ(std::strlen(banner), sizeof banner - 1);
    EXPECT_EQ(std::string(banner).substr(0, 7), "CENTERX");
}

TEST_F(Frame, MissingOrShortHeaderFileEndsTheProgram) {
    write_headers("SYM: $NAME: $DIR: $FILE$EDIT$");
    // Two Enter keys are queued beforehand, as the test cannot type anything once the call has
    // begun.
    platform_testing::type_codes({13, 13});
    EXPECT_THROW(Set_up_pages(0), platform_testing::Exit_called);
    fs::remove(dir_ / "headers.hdr");
    platform_testing::type_codes({13, 13});
    // Drawing only the status line needs the header file as well.
    EXPECT_THROW(Set_up_pages(1), platform_testing::Exit_called);
}

} // namespace
