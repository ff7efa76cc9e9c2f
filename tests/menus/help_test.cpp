// Numbered messages (the lookup, the keys, fatal messages, the last-resort screen), the
// information displays and the help pages.
#include "menus/help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menus/menus_fixture.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/metrics.h"
#include "shell/printer_desc.h"

namespace {

using menus_fixture::area_top;
using menus_fixture::ends_program;
using menus_fixture::screen;
using platform_testing::type_codes;

constexpr int ENTER = 13, ESC = 27, DEL = 339;

// The screen that drawing `rows` as a message box gives, on a copy of the current one.
std::vector<uint8_t> message_box_screen(std::vector<const char*> texts) {
    // Builds the expected picture with the same drawing routines the messages use, then takes the
    // box down again, so the caller's screen is unchanged. The rows keep only the pointers, so the
    // texts must live through the call; the null prompt closes the list.
    std::vector<MENU> rows;
    for (const char* t : texts)
        rows.push_back({t, 0, ""});
    rows.push_back({nullptr, 0, ""});
    menu_text_wide = text_2_width;
    menu_text_height = text_2_height;
    Draw_menu_box(rows.data(), 1);
    box_menu_start(rows.data(), 0, 1);
    auto shown = screen();
    restore_screen_area();
    return shown;
}

// The RGB rows a screenshot of these palette indices holds.
std::vector<uint8_t> rgb_of(const std::vector<uint8_t>& indices) {
    // Three bytes for each pixel. The frame is a copy of the current screen's with only its rows
    // replaced, so indices must have the current screen's size, and the call must come while that
    // screen is still in graphics mode.
    std::vector<uint8_t> rgb(indices.size() * 3);
    ScreenFrame frame = current_screen();
    frame.rows = indices.data();
    screen_rgb(frame, rgb.data());
    return rgb;
}

using Messages = menus_fixture::Menus;

// The message file opens with four fixed lines ahead of the numbered records: the first two are
// shown under an ordinary message, the last two under a fatal one.
const char* const HEAD = "ENTER GOES ON$\nESC ENDS$\nCANNOT GO ON$\nENTER ENDS$\n";

// Message 7 is asked for. Record 70 comes first and would be taken if only the leading digit were
// compared; 07 equals 7 as a number and wins over the later record 7.
TEST_F(Messages, NumberWordIsReadAsANumberAndTheFirstRecordWins) {
    data_dir_with("error.msg", std::string(HEAD) + "70 SEVENTY$\n07 SEVEN$\n7 AGAIN SEVEN$\n");
    const auto expected = message_box_screen({"SEVEN", "ENTER GOES ON", "ESC ENDS"});
    const auto before = screen();
    // The shot is taken while the message waits for its key.
    const std::string shot = test_support::make_temp_dir("menus_shot") + "/message.png";
    platform_testing::load_script("shot " + shot + "\nkey Enter\n");
    Error_message(7, 0);
    EXPECT_EQ(screen(), before);
    test_support::Picture picture;
    ASSERT_TRUE(test_support::read_png(shot, &picture));
    EXPECT_TRUE(picture.rgb == rgb_of(expected));
}

TEST_F(Messages, FatalMessageShowsItsOwnHeadLines) {
    data_dir_with("error.msg", std::string(HEAD) + "29 NO MEMORY$\n");
    // Taken before the program ends and leaves graphics mode.
    const auto expected = rgb_of(message_box_screen({"NO MEMORY", "CANNOT GO ON", "ENTER ENDS"}));
    const std::string shot = test_support::make_temp_dir("menus_shot") + "/fatal.png";
    platform_testing::load_script("shot " + shot + "\nkey Enter\n");
    EXPECT_TRUE(ends_program([] { Error_message(29, 1); }));
    test_support::Picture picture;
    ASSERT_TRUE(test_support::read_png(shot, &picture));
    EXPECT_TRUE(picture.rgb == expected);
}

// In an ordinary message (type 0) other keys such as x and Down are passed over, Enter returns to
// the caller, and Esc or Del ends the program. In a fatal one (type 1) Enter ends it too. SetUp
// runs for each case because the one before may have ended the program.
TEST_F(Messages, OnlyEnterGoesOn) {
    struct Case {
        std::vector<int> keys;
        int type;
        bool ends;
    };
    for (const Case& c :
         {Case{{'x', 336, ENTER}, 0, false}, Case{{ESC}, 0, true}, Case{{DEL}, 0, true},
          Case{{ENTER}, 1, true}, Case{{'y', ESC}, 1, true}}) {
        SetUp();
        for (int k : c.keys)
            type_codes({k});
        EXPECT_EQ(ends_program([&] { Error_message(5, c.type); }), c.ends);
    }
}

// The last-resort screen: its three lines at (100, 100), (100, 110) and (100, 120).
std::vector<uint8_t> last_resort_screen(const char* a, const char* b, const char* c) {
    // Page 0 is made both the drawn and the visible page, so that screen() reads what was just
    // drawn. The text font is left to the caller, who must set it first.
    setactivepage(0);
    setvisualpage(0);
    clearviewport();
    setcolor(15);
    outtextxy(100, 100, a);
    outtextxy(100, 110, b);
    outtextxy(100, 120, c);
    return screen();
}

// The message file is absent, then too short for its four opening lines, then complete but without
// message 4. In the last case the line "4$" is the fourth opening line and not a record, so the
// lookup of 4 must pass over it and still fail.
TEST_F(Messages, LastResortScreen) {
    struct Case {
        const char* error_msg; // nullptr: no message file
        const char* first_line;
    };
    for (const Case& c :
         {Case{nullptr, "COULD NOT OPEN ERROR MESSAGE FILE SEE USERS GUIDE"},
          Case{"ONE$\nTWO$\nTHREE$\n", "COULD NOT FIND ERROR MESSAGE IN ERROR FILE"},
          Case{"1$\n2$\n3$\n4$\n5 FIVE$\n", "COULD NOT FIND ERROR MESSAGE IN ERROR FILE"}}) {
        SetUp();
        const std::string dir = data_dir_with("error.msg", c.error_msg ? c.error_msg : "");
        // data_dir_with has just written an empty error.msg for this case; it is deleted because
        // an absent file and an unusable one give different first lines.
        if (c.error_msg == nullptr) std::remove((dir + "/error.msg").c_str());
        const std::string shot = test_support::make_temp_dir("menus_shot") + "/last.png";
        platform_testing::load_script("shot " + shot + "\nkey k\n");
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        EXPECT_TRUE(ends_program([] { Error_message(4, 0); }));
        // What the screen showed, drawn again by hand.
        test_support::Picture picture;
        ASSERT_TRUE(test_support::read_png(shot, &picture));
        // Error_message has ended the program, so graphics are started again before the expected
        // screen is drawn. The font is set a second time for the same reason.
        SetUp();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        const auto expected = last_resort_screen(
            c.first_line, "BIG TIME PROBLEM, PROGRAM WILL TERMINATE - HIT ANY KEY",
            "ERROR MESSAGE NUMBER WAS: 4");
        EXPECT_TRUE(picture.rgb == rgb_of(expected)) << c.first_line;
    }
}

// ---- information displays ----

using Displays = menus_fixture::Menus;

// The height comes first in the call: 80 rows at 8 to the inch give 10.00 inches, and 120 stitches
// at 10 to the inch give 12.00. The display waits for a key, here x, and then restores the screen
// itself, unlike a plain Do_menu(12).
TEST_F(Displays, ScaleInformation) {
    Stitchs_per_inch = 10.0f;
    Rows_per_inch = 8.0f;
    const auto before = screen();
    type_codes({'x'});
    Scale_information(80, 120);
    EXPECT_STREQ(info_width, "120");
    EXPECT_STREQ(info_height, "80");
    EXPECT_STREQ(info_inches_wide, "12.00");
    EXPECT_STREQ(info_inches_high, "10.00");
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(WHERE_CURSOR, 1);
}

// The expected 90 agrees with 13.6 * 60 / 9 = 90.67 cut to a whole number, the same relation as in
// the printer menu's test. The text is left in info_dash_across, a buffer whose name speaks of
// something else.
TEST_F(Displays, PrinterInformation) {
    page_width = 13.6f;
    page_height = 0.0f;
    This_Density = 2;
    Print_densities[2] = 60;
    const auto before = screen();
    type_codes({ENTER});
    Printer_information();
    EXPECT_STREQ(info_inches_wide, "13.60");
    EXPECT_STREQ(info_dash_across, "90");
    EXPECT_EQ(screen(), before);
}

// The result is the chosen row: Down (336) and Enter give 1, Esc gives 0. The second argument ends
// up in info_width and the third, with two decimals, in info_inches_wide.
TEST_F(Displays, InfoChoiceRunsMenu10Or11) {
    type_codes({336, ENTER});
    EXPECT_EQ(Info_choice(101, 96, 9.5f), 1);
    EXPECT_STREQ(info_width, "96");
    EXPECT_STREQ(info_inches_wide, "9.50");
    type_codes({ESC});
    EXPECT_EQ(Info_choice(102, 50, 4.0f), 0);
}

// ---- help pages ----

class Help : public menus_fixture::Menus {
  protected:
    // Help pages of our own: topic 3 listed twice, topic 4 empty, topic 5 missing.
    void pages() {
        // The first line of help.fle is the title, with its x and y before the text; the topic
        // records follow. Page files use the same form, so FIRST PAGE starts at row 50 and SECOND
        // PAGE at row 200, far enough apart to tell which page was drawn.
        const std::string dir = data_dir_with(
            "help.fle", "10,2,TITLE$\n3 first.hlp\n3 second.hlp\n4 empty.hlp\n5 gone.hlp\n");
        test_support::write_file(dir + "/first.hlp", "10,50,FIRST PAGE$\n");
        test_support::write_file(dir + "/second.hlp", "10,200,SECOND PAGE$\n");
        test_support::write_file(dir + "/empty.hlp", "");
    }
    // Dark text pixels (colour 0 on the page's colour 15) in rows y0..y1 of the area.
    static int text_pixels(const test_support::Picture& p, int y0, int y1) {
        return p.count(0x000000, 0, area_top() + y0, 639, area_top() + y1);
    }
};

// Text in rows 50 to 57 and none in rows 200 to 207 means that the first listing was used and the
// second was not drawn as well. REDRAW stays 0 because the chart's own page is still intact.
TEST_F(Help, FirstListingIsShownOnTheSparePage) {
    pages();
    const auto before = screen();
    const std::string shot = test_support::make_temp_dir("menus_shot") + "/help.png";
    platform_testing::load_script("shot " + shot + "\nkey x\nkey Enter\n");
    Help_stuff(3);
    test_support::Picture picture;
    ASSERT_TRUE(test_support::read_png(shot, &picture));
    EXPECT_GT(text_pixels(picture, 50, 57), 0);
    EXPECT_EQ(text_pixels(picture, 200, 207), 0);
    EXPECT_GT(text_pixels(picture, 2, 9), 0); // the title
    // Back on the chart's page, which the help page did not touch.
    EXPECT_EQ(getvisualpage(), active_page);
    EXPECT_EQ(getactivepage(), active_page);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(REDRAW, 0);
}

// An empty page file gives message 42. A listed file that is absent and a topic that is not listed
// both give 41. These messages are not fatal: the one Enter answers the message, and Help_stuff
// returns with the chart's page on view.
TEST_F(Help, ProblemsAreMessages) {
    pages();
    for (const auto& [topic, message] :
         {std::pair{4, "42"}, std::pair{5, "41"}, std::pair{9, "41"}}) {
        type_codes({ENTER});
        Help_stuff(topic);
        EXPECT_EQ(std::string(banner), std::string("ERROR MESSAGE NUMBER WAS: ") + message);
        EXPECT_EQ(getvisualpage(), active_page);
    }
}

// The machine is started again as a CGA with a single page, and the menus are initialized anew for
// it. With no spare page the help text overwrites the chart, so Help_stuff has to ask for a
// redraw. REDRAW is cleared just before, so the 1 can only come from that call.
TEST_F(Help, OnePageAdapterRedrawsTheChart) {
    input_fixture::start(false, 1, 1, "cga");
    Initialize_menus();
    pages();
    REDRAW = 0;
    type_codes({ENTER});
    Help_stuff(3);
    EXPECT_EQ(REDRAW, 1);
}

} // namespace
