// The unified input's poll: the answer it gives without calling the driver when nothing
// is new must be the answer the driver calls give. Each case plays a script through a
// run of polls twice from the same state, once through Get_input and once through the
// driver calls themselves, and compares what every poll returned and left behind.
#include "shell/getinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/quiet_poll.h"
#include "shell/input_fixture.h"

namespace {

// The poll made of the driver calls alone, as the unified input polled before it learnt
// to answer quiet polls by itself.
int poll_by_driver_calls() {
    if (USING_MOUSE) {
        const int code = Check_mouse();
        if (code != 0) return code;
    }
    if (!kbhit()) return 0;
    int code = getch();
    if (code == 0) code = getch() + 256;
    if (code == 13 && WHERE_CURSOR == 2) code = Marked_item_code(274);
    return code;
}

struct Seen {
    int code, hit_left, hit_right, left_down, right_down, x_move, y_move, where;
    long idle;
    bool operator==(const Seen&) const = default;
};

std::string describe(const Seen& s) {
    return "code " + std::to_string(s.code) + " hits " + std::to_string(s.hit_left) +
           std::to_string(s.hit_right) + " down " + std::to_string(s.left_down) +
           std::to_string(s.right_down) + " move " + std::to_string(s.x_move) + "," +
           std::to_string(s.y_move) + " where " + std::to_string(s.where) + " idle " +
           std::to_string(s.idle);
}

struct Case {
    const char* name;
    bool mouse;
    unsigned char where; // 1 grid, 2 bars, 3 view window, 4 box menu
    long idle_limit;     // polls before the script's next line is handed over
    const char* script;
    unsigned char then_where = 0; // where the cursor goes half-way through, if anywhere
};

// Plays the case's script through polls made by poll, with a pixel written after every
// fifth poll as a drawing does, and records every answer and the state after it, up to
// the end the platform takes when the script is done.
std::vector<Seen> play(const Case& c, int (*poll)()) {
    input_fixture::start(c.mouse);
    WHERE_CURSOR = c.where;
    if (c.where == 2) Set_Menu_options();
    platform_testing::set_idle_limit(c.idle_limit);
    platform_testing::load_script(c.script);
    std::vector<Seen> seen;
    for (int n = 0; n < 400; ++n) {
        int code = 0;
        try {
            code = poll();
        } catch (const platform_testing::Exit_called&) {
            // The script is done and the program idle: the run ends here.
            seen.push_back({-1, 0, 0, 0, 0, 0, 0, 0, quiet_poll::counters.idle});
            break;
        }
        seen.push_back({code, HIT_LEFT_BUTTON, HIT_RIGHT_BUTTON, LEFT_BUTTON_DOWN,
                        RIGHT_BUTTON_DOWN, x_move, y_move, WHERE_CURSOR,
                        quiet_poll::counters.idle});
        if (n % 5 == 4) putpixel(0, 0, 0);
        if (n == 20 && c.then_where != 0) WHERE_CURSOR = c.then_where;
    }
    return seen;
}

TEST(Quiet_poll, AnswersAsTheDriverCallsDo) {
    // Idle limits that are not multiples of the five calls of a poll hand lines over in
    // the middle of one; "!" lines come at the very next call.
    const char* const moves = "mouse move 5 0\nmouse move 7 0\nmouse move 0 -9\n"
                              "mouse move -30 4\nmouse move 3 3\n";
    const char* const buttons = "mouse click left\nmouse down right\nmouse move 12 0\n"
                                "mouse up right\nmouse click right\nmouse down left\n"
                                "mouse move 0 9\nmouse up left\n";
    const char* const keys = "key a\nkey Enter\n! key Esc\nkey F2\n! mouse click left\n"
                             "type xy\n";
    const Case cases[] = {
        {"keys without a mouse", false, 1, 3, keys},
        {"keys with a mouse", true, 1, 13, keys},
        {"moves on the grid", true, 1, 9, moves},
        {"moves on the bars", true, 2, 11, moves},
        {"moves in the view window", true, 3, 8, moves},
        {"moves in a box menu", true, 4, 12, moves},
        {"buttons on the grid", true, 1, 6, buttons},
        {"buttons on the bars", true, 2, 17, buttons},
        {"buttons in the view window", true, 3, 23, buttons},
        {"mouse lines without a mouse", false, 1, 4, buttons},
        {"at once lines", true, 1, 1000, "! mouse move 20 0\n! key b\n! mouse click right\n"},
        // Motion short of a step on the bars is a step on the grid.
        {"motion left over", true, 2, 20,
         "mouse move 15 0\nmouse move 0 0\nmouse move 0 0\nmouse move 0 0\nmouse move 0 0\n"
         "mouse move 0 0\nmouse move 0 0\nmouse move 0 0\nmouse move 0 0\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Seen> expected = play(c, poll_by_driver_calls);
        const std::vector<Seen> got = play(c, Get_input);
        ASSERT_EQ(got.size(), expected.size());
        int events = 0;
        for (size_t n = 0; n < got.size(); ++n) {
            ASSERT_EQ(got[n], expected[n]) << "poll " << n << ": " << describe(got[n])
                                           << " instead of " << describe(expected[n]);
            events += expected[n].code != 0;
        }
        EXPECT_GT(events, 0) << "the script reached the program";
    }
}

TEST(Quiet_poll, IsAnsweredWithoutTheDriverOnlyWhenNothingWaits) {
    input_fixture::start(true);
    platform_testing::set_idle_limit(1000);
    const unsigned both = quiet_poll::KEYS | quiet_poll::MOUSE;
    EXPECT_TRUE(quiet_poll::polls_find_nothing(5, both));
    platform_testing::type_codes({'k'});
    EXPECT_FALSE(quiet_poll::polls_find_nothing(5, both));
    EXPECT_EQ(Get_input(), 'k');
    EXPECT_TRUE(quiet_poll::polls_find_nothing(5, both));
    platform_testing::mouse_down(0);
    EXPECT_FALSE(quiet_poll::polls_find_nothing(5, both)) << "a held button is news";
    EXPECT_TRUE(quiet_poll::polls_find_nothing(1, quiet_poll::KEYS));
    // A backend call due within the polls: they go to the machine.
    platform_testing::reset_input();
    quiet_poll::counters.idle = 995;
    EXPECT_FALSE(quiet_poll::polls_find_nothing(5, both));
    EXPECT_TRUE(quiet_poll::polls_find_nothing(4, both));
    EXPECT_EQ(quiet_poll::counters.idle, 999);
}

} // namespace
