// The command line: options, sensitivity numbers and the complaint about a bad one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "shell/gifcht.h"
#include "support/test_support.h"

namespace {

// Builds the argument vector as main would receive it: the program's name first, then one pointer
// for each argument. The pointers lead into args, taken by value so that its characters are
// writable and stay alive until the parse returns. No null pointer closes the vector, so the count
// alone marks its end.
Command_line parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    static std::string name = "gifcht";
    argv.push_back(name.data());
    for (auto& a : args)
        argv.push_back(a.data());
    return Parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// One command line and the result expected of it; the row with no arguments gives the defaults, 1
// for both sensitivities and 0 for the three flags.
struct Case {
    std::vector<std::string> args;
    int vert, horz;
    unsigned char leftie, override_graphics, no_mouse;
    std::string file = "";
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, Options) {
    platform_testing::reset_input();
    const Case& c = GetParam();
    Command_line o = parse(c.args);
    EXPECT_EQ(o.mouse_vert, c.vert);
    EXPECT_EQ(o.mouse_horz, c.horz);
    EXPECT_EQ(o.LEFTIE, c.leftie);
    EXPECT_EQ(o.GRAPHICS_OVERRIDE, c.override_graphics);
    EXPECT_EQ(o.NO_MOUSE, c.no_mouse);
    EXPECT_EQ(o.file, c.file);
}

// A bare "H" gives 0, not the default 1. Of "V5" and "V7" the later one holds, and "X" and "42"
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(Case{{}, 1, 1, 0, 0, 0}, Case{{"V12", "H3"}, 12, 3, 0, 0, 0},
                      Case{{"v12", "h3"}, 12, 3, 0, 0, 0}, Case{{"H"}, 1, 0, 0, 0, 0},
                      Case{{"V5", "V7"}, 7, 1, 0, 0, 0}, Case{{"n", "left", "Go"}, 1, 1, 1, 1, 1},
                      Case{{"X", "42"}, 1, 1, 0, 0, 0},
                      // A file's name: a dot or a slash, whatever its first letter.
                      Case{{"logo.cht"}, 1, 1, 0, 0, 0, "logo.cht"},
                      Case{
                          {"N", "/home/knitter/Vine.png"}, 1, 1, 0, 0, 1, "/home/knitter/Vine.png"},
                      Case{{"./Hearts", "V3"}, 3, 1, 0, 0, 0, "./Hearts"},
                      Case{{"a.gif", "G", "b.gif"}, 1, 1, 0, 1, 0, "b.gif"}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// The single typed code acknowledges the complaint about "V2X"; parsing then goes on, so "H9"
// still counts and the 4 from "V4" stays.
TEST(CommandLineComplaint, IllegalValueWritesTheFiveRowsAndKeepsTheOldValue) {
    platform_testing::reset_input();
    platform_testing::type_codes({'x'});
    testing::internal::CaptureStdout();
    Command_line o = parse({"V4", "V2X", "H9"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.mouse_vert, 4);
    EXPECT_EQ(o.mouse_horz, 9);
    EXPECT_EQ(out, "ILLEGAL VALUE - NUMERIC ONLY FOR \nMOUSE SENSITIVITY ADJUSTMENT\n"
                   "HIT ANY KEY TO ACKNOWLEDGE AND CONTINUE\nWITH OUT ADJUSTING MOUSE - HIT ESC "
                   "TO\nRETURN TO DOS");
}

// "HELP" starts with H, so "ELP" is taken for its number. Each of the two complaints uses up one
// of the typed spaces.
TEST(CommandLineComplaint, HelpIsAnIllegalHValueAndTooLargeNumbersAreRefused) {
    platform_testing::reset_input();
    platform_testing::type_codes({' ', ' '});
    testing::internal::CaptureStdout();
    Command_line o = parse({"HELP", "H40000"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.mouse_horz, 1);
    EXPECT_EQ(out.find("ILLEGAL VALUE"), 0u);
    // The last occurrence differs from the first, at 0, only if the text was written twice.
    EXPECT_NE(out.rfind("ILLEGAL VALUE"), 0u) << "both arguments are complained about";
}

TEST(CommandLineComplaint, EscEndsTheProgramBeforeGraphicsStart) {
    platform_testing::reset_input();
    // Turns the program's exit into an exception the test can expect; without it, Esc (27) would
    // end the test program too.
    platform_testing::catch_exits(true);
    platform_testing::type_codes({27});
    testing::internal::CaptureStdout();
    EXPECT_THROW(parse({"V2X"}), platform_testing::Exit_called);
    testing::internal::GetCapturedStdout();
    platform_testing::catch_exits(false);
}

// With no display to open a window on, the program says so in one line and ends with
// status 1 instead of running where nobody sees it.
TEST(NoDisplay, OneLineOnStandardErrorAndStatusOne) {
    const std::string dir = test_support::make_ready_dir("no_display");
    // The timeout turns a hang into a status other than 1, which fails the check below.
    const std::string cmd = "cd '" + dir +
                            "' && env -u DISPLAY -u WAYLAND_DISPLAY -u GIFCHT_VIDEO "
                            "-u SDL_VIDEODRIVER GIFCHT_SCRIPT= timeout 60 '" GIFCHT_BINARY_DIR
                            "/gifcht' > out.txt 2> err.txt";
    const int raw = std::system(cmd.c_str());
    // The exit status means something only if the process ended normally.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string err = test_support::read_file(dir + "/err.txt");
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(err.rfind("gifcht: no display", 0), 0u) << err;
    // The count is of newlines, so the message has to end with one.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(test_support::read_file(dir + "/out.txt"), "");
}

} // namespace
