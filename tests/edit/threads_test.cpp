// The threads of the chart, headless: Ctrl-T shows the key, and on a row the thread is
// changed, the symbol replaced by another (the counts add up) or a thread added as the
// current symbol; each is one change that Ctrl-Z takes back; unknown numbers change
// nothing. The Symbols menu and the status line of a chart with a key. The threads of
// part stitches, backstitch, knots and beads are listed with what they stitch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "chart/codec.h"
#include "pattern/pattern.h"
#include "support/test_support.h"

namespace {

const std::string OPEN_ROSE = "key F2\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n";
const std::string OPEN_CHECKS = "key F1\nkey Down\nkey Enter\n";
const std::string OPEN_ROSE_GIF = "key F1\nkey Down\nkey Down\nkey Down\nkey Enter\n";

std::string save_as(const std::string& name) {
    return "key F3\nkey Down\nkey Enter\ntype " + name + "\nkey Enter\n";
}

// On row `row` of the threads screen (0 the first), item `item` of its menu (1 change
// the thread, 2 replace the symbol, 3 make it the current symbol).
std::string on_row(int row, int item) {
    std::string s = "key 20\nkey Home\n";
    for (int k = 0; k < row; ++k)
        s += "key Down\n";
    s += "key Enter\n";
    for (int k = 0; k < item; ++k)
        s += "key Down\n";
    return s + "key Enter\n";
}

struct Threads : ::testing::Test {
    std::string dir = test_support::make_ready_dir("threads");

    void run(const std::string& script) {
        const auto r = test_support::run_program(dir, script);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    chart::Chart saved(const std::string& name) {
        auto r = chart::read_chart_file(dir + "/" + name + ".CHT");
        EXPECT_TRUE(std::holds_alternative<chart::Chart>(r)) << name;
        return std::holds_alternative<chart::Chart>(r) ? std::get<chart::Chart>(r) : chart::Chart{};
    }
    std::string bytes(const std::string& name) {
        return test_support::read_file(dir + "/" + name + ".CHT");
    }
    // The rows of the threads screen, in the order of the PDF's key.
    std::vector<pattern::Key_line> rows(const chart::Chart& c) {
        pattern::Options options;
        static_cast<chart::Pattern_settings&>(options) = c.pattern;
        return pattern::ordered_key(c, options);
    }
};

long count(const chart::Chart& c, int symbol) {
    long n = 0;
    for (uint8_t s : c.stitches)
        n += s == symbol;
    return n;
}

TEST_F(Threads, AnotherThreadForASymbolAndUndo) {
    run(OPEN_ROSE + save_as("ORIG") + on_row(0, 1) + "type 310\nkey Enter\nkey Esc\n" +
        save_as("CHANGED") + "key 26\n" + save_as("UNDONE"));
    const chart::Chart orig = saved("ORIG"), changed = saved("CHANGED");
    ASSERT_TRUE(orig.has_key());
    const int s = rows(orig).at(0).symbol;
    ASSERT_TRUE(changed.key[s]);
    EXPECT_EQ(*changed.key[s], (chart::Thread{"DMC", "310", "Black", {0, 0, 0}}));
    // Black is drawn in the black entry; the stitches and the other threads stay.
    EXPECT_EQ(changed.symbol_colors[s], 15);
    EXPECT_EQ(changed.stitches, orig.stitches);
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (k != s) {
            EXPECT_EQ(changed.key[k], orig.key[k]) << k;
        }
    EXPECT_EQ(bytes("UNDONE"), bytes("ORIG"));
}

TEST_F(Threads, ReplacingASymbolMergesTwoColoursAndTheCountsAddUp) {
    // Row 1's symbol replaced by the first of the others, row 0's.
    run(OPEN_ROSE + save_as("ORIG") + on_row(1, 2) + "key Enter\nkey Esc\n" + save_as("MERGED") +
        "key 26\n" + save_as("UNDONE"));
    const chart::Chart orig = saved("ORIG"), merged = saved("MERGED");
    const int to = rows(orig).at(0).symbol, from = rows(orig).at(1).symbol;
    EXPECT_EQ(count(merged, to), count(orig, to) + count(orig, from));
    EXPECT_EQ(count(merged, from), 0);
    EXPECT_FALSE(merged.key[from]) << "the replaced symbol leaves the key";
    for (size_t i = 0; i < orig.stitches.size(); ++i)
        EXPECT_EQ(merged.stitches[i], orig.stitches[i] == from ? to : orig.stitches[i]) << i;
    EXPECT_EQ(rows(merged).size(), rows(orig).size() - 1);
    EXPECT_EQ(bytes("UNDONE"), bytes("ORIG"));
}

TEST_F(Threads, AThreadAddedBecomesTheCurrentSymbol) {
    // "ADD A THREAD" is the last row (End); the chart's range is DMC. Enter then places
    // the new symbol at the cursor, the chart's centre.
    run(OPEN_ROSE + save_as("ORIG") + "key 20\nkey End\nkey Enter\ntype 666\nkey Enter\nkey Esc\n" +
        save_as("ADDED") + "key Enter\n" + save_as("PLACED") + "key 26\nkey 26\n" +
        save_as("UNDONE"));
    const chart::Chart orig = saved("ORIG"), added = saved("ADDED"), placed = saved("PLACED");
    int k = 0;
    for (int s = 1; s <= chart::SYMBOLS; ++s)
        if (added.key[s] && !orig.key[s]) k = s;
    ASSERT_NE(k, 0) << "no new symbol in the key";
    EXPECT_EQ(added.key[k]->code, "666");
    EXPECT_EQ(added.key[k]->brand, "DMC");
    EXPECT_EQ(count(orig, k), 0) << "a symbol the chart did not use";
    EXPECT_EQ(added.stitches, orig.stitches);
    EXPECT_EQ(count(placed, k), 1);
    EXPECT_EQ(bytes("UNDONE"), bytes("ORIG"));
}

TEST_F(Threads, UnknownNumbersAndThreadsOfTheKeyChangeNothing) {
    auto read = chart::read_chart_file(dir + "/rose.cht");
    ASSERT_TRUE(std::holds_alternative<chart::Chart>(read));
    const chart::Chart rose = std::get<chart::Chart>(read);
    const std::string taken = rose.key[rows(rose).at(1).symbol]->code;
    // An unknown number, a thread another symbol has, and the same for a thread added;
    // each message answered with Enter.
    run(OPEN_ROSE + save_as("ORIG") + on_row(0, 1) + "type 99999\nkey Enter\nkey Enter\n" +
        "key Esc\n" + on_row(0, 1) + "type " + taken + "\nkey Enter\nkey Enter\nkey Esc\n" +
        "key 20\nkey End\nkey Enter\ntype " + taken + "\nkey Enter\nkey Enter\nkey Esc\n" +
        save_as("AFTER"));
    ASSERT_FALSE(bytes("ORIG").empty());
    EXPECT_EQ(bytes("AFTER"), bytes("ORIG"));
}

// A chart without a key (a picture opened with F1) gets the free colours it shows; the
// range is asked for first (DMC offered, Enter takes it).
TEST_F(Threads, AChartWithoutAKeyGetsItsFreeColoursAndTheRangeFirst) {
    run(OPEN_ROSE_GIF + save_as("ORIG") + on_row(0, 1) + "key Enter\ntype 310\nkey Enter\n" +
        "key Esc\n" + save_as("KEYED"));
    const chart::Chart orig = saved("ORIG"), keyed = saved("KEYED");
    ASSERT_FALSE(orig.has_key());
    const auto before = rows(orig);
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(keyed.key[before[0].symbol]->code, "310");
    for (size_t r = 1; r < before.size(); ++r) {
        const int s = before[r].symbol;
        ASSERT_TRUE(keyed.key[s]) << s;
        EXPECT_EQ(keyed.key[s]->brand, "");
        EXPECT_EQ(keyed.key[s]->rgb, chart::symbol_rgb(orig, s)) << "its screen colour";
    }
    EXPECT_EQ(keyed.stitches, orig.stitches);
}

// The one stitch that differs between two charts of the same size, -1 for none or more.
int only_change(const chart::Chart& a, const chart::Chart& b) {
    int at = -1;
    for (size_t i = 0; i < a.stitches.size(); ++i)
        if (a.stitches[i] != b.stitches[i]) {
            if (at >= 0) return -1;
            at = static_cast<int>(i);
        }
    return at;
}

// In a chart with a key the Symbols menu lists the key's symbols first: its first row is
// the key's symbol of the lowest index, and the status line shows its number. Without a
// key, row 1 is symbol 1 as always. (The stitch at the cursor is erased first, so that
// placing always changes it.)
TEST_F(Threads, TheSymbolsMenuListsTheKeyFirst) {
    const std::string choose_first_row_and_place = "key Alt-S\nkey Down\nkey Enter\nkey Enter\n";
    run(OPEN_ROSE + "shot before.png\nkey Del\n" + save_as("ERASED") + "key Alt-S\nkey Down\n" +
        "key Enter\nshot chosen.png\nkey Enter\n" + save_as("PLACED") + OPEN_CHECKS + "key Del\n" +
        save_as("CHECKS") + choose_first_row_and_place + save_as("CHECKS_PLACED"));
    const chart::Chart erased = saved("ERASED"), placed = saved("PLACED");
    int first = 0;
    for (int s = chart::SYMBOLS; s >= 1; --s)
        if (erased.key[s]) first = s;
    ASSERT_NE(first, 0);
    ASSERT_NE(first, 1) << "the test needs a key without symbol 1";
    const int at = only_change(erased, placed);
    ASSERT_GE(at, 0);
    EXPECT_EQ(placed.stitches[static_cast<size_t>(at)], first);
    const chart::Chart checks = saved("CHECKS"), checks_placed = saved("CHECKS_PLACED");
    const int checks_at = only_change(checks, checks_placed);
    ASSERT_GE(checks_at, 0);
    EXPECT_EQ(checks_placed.stitches[static_cast<size_t>(checks_at)], 1);
    test_support::Picture before, chosen;
    ASSERT_TRUE(test_support::read_png(dir + "/before.png", &before));
    ASSERT_TRUE(test_support::read_png(dir + "/chosen.png", &chosen));
    // The status line changed: the symbol and its thread number.
    EXPECT_FALSE(chosen.same_region(before, 0, 340, 639, 349));
}

// A key longer than the screen scrolls: End goes to "ADD A THREAD" below the last row,
// and the rows on the screen are the later ones.
TEST_F(Threads, ALongKeyScrolls) {
    ASSERT_EQ(std::system(("convert rose: '" + dir + "/many.png' && cd '" + dir + "' && '" +
                           GIFCHT_BINARY_DIR + "/gifcht-convert' --colours 40 many.png many.cht")
                              .c_str()),
              0);
    // many.cht is the third chart of the list.
    run("key F2\nkey Down\nkey Down\nkey Down\nkey Enter\n" + save_as("ORIG") +
        "key 20\nshot first.png\nkey End\nshot last.png\nkey Enter\ntype 666\nkey Enter\n"
        "key Esc\n" +
        save_as("ADDED"));
    const chart::Chart orig = saved("ORIG"), added = saved("ADDED");
    ASSERT_GT(rows(orig).size(), 30u);
    int new_symbols = 0;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        new_symbols += added.key[k] && !orig.key[k] && added.key[k]->code == "666";
    EXPECT_EQ(new_symbols, 1);
    test_support::Picture first, last;
    ASSERT_TRUE(test_support::read_png(dir + "/first.png", &first));
    ASSERT_TRUE(test_support::read_png(dir + "/last.png", &last));
    EXPECT_FALSE(last.same_region(first, 0, 60, 639, 200)) << "the rows did not scroll";
}

// The rows of the threads screen: the lines of the swatches' frames (the frame's colour
// across the swatch, where the chosen row's frame would also cross the symbol column).
int swatch_rows(const test_support::Picture& p) {
    const uint32_t frame = p.at(80, 47); // the first swatch's top line
    int lines = 0;
    for (int y = 0; y < p.height; ++y) {
        bool across = p.at(60, y) != frame;
        for (int x = 75; x <= 100 && across; ++x)
            across = p.at(x, y) == frame;
        lines += across;
    }
    return lines / 2;
}

TEST_F(Threads, PartStitchesBackstitchKnotsAndBeadsAreListedWithTheirThreads) {
    // Two threads in full stitches, the first with knots and part stitches; a third
    // thread in backstitch alone, and a fourth with a bead alone.
    chart::Chart c;
    c.width = 20;
    c.height = 10;
    c.stitches.assign(200, 0);
    for (int i = 0; i < 100; ++i)
        c.stitches[static_cast<size_t>(i)] = 1;
    for (int i = 100; i < 150; ++i)
        c.stitches[static_cast<size_t>(i)] = 2;
    c.key[1] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
    c.key[2] = chart::Thread{"DMC", "321", "Red", {199, 43, 59}};
    c.key[3] = chart::Thread{"DMC", "336", "Navy Blue", {37, 59, 115}};
    c.key[4] = chart::Thread{"DMC", "B5200", "Snow White", {255, 255, 255}};
    for (int k = 1; k <= 4; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>(k + 1);
    c.extras.knots.push_back({4, 4, chart::Knot_kind::french_knot, 1});
    c.extras.knots.push_back({6, 4, chart::Knot_kind::bead, 4});
    c.extras.parts.push_back({3, 8, chart::Part_kind::half, chart::Corner::bottom_left, 1});
    c.extras.lines.push_back({0, 0, 20, 0, 3, 2});
    c.extras.lines.push_back({0, 2, 0, 12, 3, 2});
    const std::vector<uint8_t> file = chart::write_chart(c, chart::File_kind::chart);
    test_support::write_file(dir + "/aaa.cht", std::string(file.begin(), file.end()));
    run("key F2\nkey Down\nkey Enter\nkey 20\nshot extras.png\nkey Esc\n" + OPEN_ROSE +
        "key 20\nshot plain.png\nkey Esc\n");
    test_support::Picture extras, plain;
    ASSERT_TRUE(test_support::read_png(dir + "/extras.png", &extras));
    ASSERT_TRUE(test_support::read_png(dir + "/plain.png", &plain));
    EXPECT_EQ(swatch_rows(extras), 4) << "the backstitch and the bead threads have rows";
    // The column of other stitches (its heading in the row of headings) is there only when
    // the chart has them.
    const int area = (550 - 396 + 1) * (42 - 32 + 1);
    EXPECT_LT(extras.count(extras.at(390, 37), 396, 32, 550, 42), area);
    EXPECT_EQ(plain.count(plain.at(390, 37), 396, 32, 550, 42), area);
}

} // namespace
