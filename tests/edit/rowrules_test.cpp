// The check of a stranded chart in the program itself: the status line counts the rows
// over the rules after every change, the Edit menu's last row jumps to the next of them,
// and a chart without colourwork shows neither.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "chart/codec.h"
#include "chart/colourwork.h"
#include "support/chart_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int W = 40, H = 20;

// Symbols 2 and 3 in runs of two: every row keeps two colours and runs of four. Symbol 1,
// the current symbol at start-up, is a third colour in any row.
chart::Chart two_colour_chart(chart::Colourwork_kind kind) {
    chart::Chart c = chart::blank_chart(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            c.at(x, y) = ((x + y) / 2) % 2 ? 2 : 3;
    c.pattern.knitting = chart::Knitting::flat;
    c.pattern.colourwork = {kind, 2, 4, 4};
    return c;
}

void write_chart(const std::string& path, const chart::Chart& c) {
    const auto bytes = chart::write_chart(c, chart::File_kind::chart);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

using test_support::read_chart_ok;

// Open the only chart file; break the cursor's row with symbol 1, and the row five below;
// the Edit menu's last row jumps to the next row over the rules (up, in a knitting chart),
// where a stitch is placed one to the right; saved; both changes undone.
const char* SCRIPT = R"(key F2
key Down
key Enter
shot opened.png
key Enter
key Down
key Down
key Down
key Down
key Down
key Enter
shot broken.png
key Alt-E
shot menu.png
key PgDn
key Enter
key Right
key Enter
key F3
key Down
key Enter
type saved
key Enter
key 26
key 26
key 26
shot undone.png
)";

// The same up to the open Edit menu, which is then closed.
const char* SCRIPT_TO_MENU = R"(key F2
key Down
key Enter
shot opened.png
key Enter
key Down
key Down
key Down
key Down
key Down
key Enter
shot broken.png
key Alt-E
shot menu.png
key Esc
)";

// The right end of the status line, where the count stands.
bool status_end_blank(const test_support::Picture& p) {
    return p.count(p.at(639, 349), 560, 342, 639, 349) == 80 * 8;
}

TEST(Row_rules_run, StatusLineCountsTheRowsOverTheRulesAndTheMenuJumpsToTheNext) {
    const std::string dir = test_support::make_ready_dir("edit_rowrules");
    write_chart(dir + "/STRANDED.CHT", two_colour_chart(chart::Colourwork_kind::stranded));
    const auto run = test_support::run_program(dir, SCRIPT, {{"GIFCHT_SCRIPT_IDLE", "2000"}});
    ASSERT_EQ(run.status, 0) << run.output;
    test_support::Picture opened, broken, undone;
    ASSERT_TRUE(test_support::read_png(dir + "/opened.png", &opened));
    ASSERT_TRUE(test_support::read_png(dir + "/broken.png", &broken));
    ASSERT_TRUE(test_support::read_png(dir + "/undone.png", &undone));
    EXPECT_TRUE(status_end_blank(opened)) << "every row keeps the rules";
    EXPECT_FALSE(status_end_blank(broken)) << "ROWS OVER THE RULES: 2";
    EXPECT_TRUE(status_end_blank(undone)) << "the changes undone, the rows keep the rules";
    // The rest of the status line is as it was.
    EXPECT_TRUE(opened.same_region(broken, 0, 342, 440, 349));

    // The jump went up from the second broken row to the first, and the stitch placed
    // after it stands beside the first one placed.
    const chart::Chart saved = read_chart_ok(dir + "/SAVED.CHT");
    EXPECT_EQ(saved.pattern.colourwork.kind, chart::Colourwork_kind::stranded);
    std::vector<std::pair<int, int>> ones;
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x)
            if (saved.at(x, y) == 1) ones.push_back({x, y});
    ASSERT_EQ(ones.size(), 3u);
    EXPECT_EQ(ones[0].second, ones[1].second);
    EXPECT_EQ(ones[1].first, ones[0].first + 1);
    EXPECT_EQ(ones[2].second, ones[0].second + 5);
    EXPECT_EQ(ones[2].first, ones[0].first);
    EXPECT_EQ(chart::rows_over_rules(saved, {2, 4, false}),
              (std::vector<int>{ones[0].second, ones[2].second}));
    if (!HasFailure()) fs::remove_all(dir);
}

// The same steps on the same stitches without stranded rules: nothing is counted, the
// menu has no row for it, and the screens are the stranded chart's but for the count.
TEST(Row_rules_run, AChartWithoutStrandedRulesShowsNothing) {
    const std::string with_dir = test_support::make_ready_dir("edit_rowrules_with");
    const std::string without_dir = test_support::make_ready_dir("edit_rowrules_without");
    write_chart(with_dir + "/STRANDED.CHT", two_colour_chart(chart::Colourwork_kind::stranded));
    write_chart(without_dir + "/STRANDED.CHT", two_colour_chart(chart::Colourwork_kind::intarsia));
    for (const std::string& dir : {with_dir, without_dir}) {
        const auto run =
            test_support::run_program(dir, SCRIPT_TO_MENU, {{"GIFCHT_SCRIPT_IDLE", "2000"}});
        ASSERT_EQ(run.status, 0) << run.output;
    }
    test_support::Picture broken, with_broken, with_menu, without_menu;
    ASSERT_TRUE(test_support::read_png(without_dir + "/broken.png", &broken));
    ASSERT_TRUE(test_support::read_png(with_dir + "/broken.png", &with_broken));
    ASSERT_TRUE(test_support::read_png(with_dir + "/menu.png", &with_menu));
    ASSERT_TRUE(test_support::read_png(without_dir + "/menu.png", &without_menu));
    EXPECT_TRUE(status_end_blank(broken));
    EXPECT_FALSE(status_end_blank(with_broken));
    EXPECT_TRUE(broken.same_region(with_broken, 0, 0, 639, 340));
    // The menu's box: one row more for the stranded chart, the rows above it the same.
    EXPECT_FALSE(with_menu.same_region(without_menu, 0, 20, 639, 340)) << "one more row";
    EXPECT_TRUE(with_menu.same_region(without_menu, 0, 0, 639, 60));
    if (!HasFailure()) fs::remove_all(with_dir);
    if (!HasFailure()) fs::remove_all(without_dir);
}

} // namespace
