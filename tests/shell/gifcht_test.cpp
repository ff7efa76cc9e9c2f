// The command line: options, sensitivity numbers and the complaint about a bad one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"
#include "shell/gifcht.h"

namespace {

// The strings are taken by value so that argv can point at writable copies, which stay alive until
// the parser has returned.
Command_line parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    static std::string name = "gifcht";
    argv.push_back(name.data());
    for (auto& a : args)
        argv.push_back(a.data());
    return Parse_command_line(static_cast<int>(argv.size()), argv.data());
}

struct Case {
    std::vector<std::string> args;
    int vert, horz;
    unsigned char leftie, override_graphics, no_mouse;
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
}

// Values run V, H, then the three flags. Without arguments both sensitivities are 1; a bare "H"
// gives 0, the last of two V options wins, and "X" and "42" change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(Case{{}, 1, 1, 0, 0, 0}, Case{{"V12", "H3"}, 12, 3, 0, 0, 0},
                      Case{{"v12", "h3"}, 12, 3, 0, 0, 0}, Case{{"H"}, 1, 0, 0, 0, 0},
                      Case{{"V5", "V7"}, 7, 1, 0, 0, 0}, Case{{"n", "left", "Go"}, 1, 1, 1, 1, 1},
                      Case{{"X", "42"}, 1, 1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(CommandLineComplaint, IllegalValueWritesTheFiveRowsAndKeepsTheOldValue) {
    platform_testing::reset_input();
    // The key is queued before parsing because the complaint waits for one; any key but Esc lets
    // parsing go on to H9.
    platform_testing::type_codes({'x'});
    testing::internal::CaptureStdout();
    Command_line o = parse({"V4", "V2X", "H9"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.mouse_vert, 4);
    EXPECT_EQ(o.mouse_horz, 9);
    // Five rows but four newlines: the last row ends without one.
    EXPECT_EQ(out, "ILLEGAL VALUE - NUMERIC ONLY FOR \nMOUSE SENSITIVITY ADJUSTMENT\n"
                   "HIT ANY KEY TO ACKNOWLEDGE AND CONTINUE\nWITH OUT ADJUSTING MOUSE - HIT ESC "
                   "TO\nRETURN TO DOS");
}

TEST(CommandLineComplaint, HelpIsAnIllegalHValueAndTooLargeNumbersAreRefused) {
    platform_testing::reset_input();
    // One key for each of the two complaints.
    platform_testing::type_codes({' ', ' '});
    testing::internal::CaptureStdout();
    // HELP begins with H, so "ELP" is taken as its number.
    Command_line o = parse({"HELP", "H40000"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.mouse_horz, 1);
    EXPECT_EQ(out.find("ILLEGAL VALUE"), 0u);
    // The last match lies past position 0 only if a second complaint follows the first; the check
    // above rules out no match at all.
    EXPECT_NE(out.rfind("ILLEGAL VALUE"), 0u) << "both arguments are complained about";
}

TEST(CommandLineComplaint, EscEndsTheProgramBeforeGraphicsStart) {
    platform_testing::reset_input();
    // Turns the exit into an Exit_called exception, so the test program itself survives.
    platform_testing::catch_exits(true);
    platform_testing::type_codes({27});
    testing::internal::CaptureStdout();
    EXPECT_THROW(parse({"V2X"}), platform_testing::Exit_called);
    // Ends the capture, as gtest allows just one at a time; the text is not checked.
    testing::internal::GetCapturedStdout();
    platform_testing::catch_exits(false);
}

} // namespace
