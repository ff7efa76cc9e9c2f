// The stitches that are not full crosses: their block in the chart file (written only when
// there are some, read back whole, passed over by giflib and by the key reader, refused
// whole when damaged or out of the chart) and the whole-chart edits that move them.
#include "chart/stitches.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <variant>

#include "chart/bytes.h"
#include "chart/codec.h"
#include "chart/key.h"
#include "chart/stitch_edits.h"
#include "chart/stitches_block.h"
#include "support/chart_files.h"
#include "support/gif_read.h"

namespace {

using Bytes = std::vector<uint8_t>;
using chart::Backstitch;
using chart::Chart;
using chart::Corner;
using chart::File_kind;
using chart::Knot;
using chart::Knot_kind;
using chart::Part_kind;
using chart::Part_stitch;
using chart::Stitch_extras;

// Puts its extras at the limits of a chart of 10 by 6 stitches. Parts count in whole cells, so (9,
// 5) is the last cell; lines and knots count in half stitches, so 20 and 12 are the right and
// bottom edges. On a smaller chart some of these positions fall outside, which the damage test
// relies on.
Stitch_extras every_kind() {
    Stitch_extras e;
    // Cells (0, 0) and (4, 2) hold two parts each, told apart by their corners, so the file must
    // keep more than one part per cell.
    e.parts = {{0, 0, Part_kind::half, Corner::bottom_left, 1},
               {0, 0, Part_kind::half, Corner::top_left, 2},
               {3, 1, Part_kind::quarter, Corner::top_right, 3},
               {4, 2, Part_kind::three_quarter, Corner::bottom_right, 1},
               {4, 2, Part_kind::three_quarter, Corner::top_left, 253},
               {9, 5, Part_kind::petite, Corner::bottom_left, 2}};
    e.lines = {{0, 0, 20, 12, 1, 0}, {3, 5, 4, 5, 2, 2}, {20, 0, 0, 12, 253, 6}};
    e.knots = {{1, 1, Knot_kind::french_knot, 1}, {20, 12, Knot_kind::bead, 3}};
    // Both tables are indexed by symbol. Symbol 1 gets 2 in one and 1 in the other, so swapping
    // the tables would show; 253 is the last symbol.
    e.strands[1] = 2;
    e.line_strands[1] = 1;
    e.strands[253] = 3;
    // A backslash, a tab and a newline inside the notes clash with a text format of tab-separated
    // fields and one record per line, so they must be escaped on writing and restored on reading.
    e.notes = {"A. N. Author", "(c) 2027 \\ us\t", "Start in the middle.\nWork outwards."};
    // The block is written in a fixed order, so the extras have to be in sorted order for a chart
    // read back to compare equal.
    chart::sort_extras(e);
    return e;
}

Chart chart_with(const Stitch_extras& e, bool keyed) {
    Chart c = chart::blank_chart(10, 6);
    // Values run 0, 1, 2, 3 and round again, so empty stitches and three symbols lie under the
    // extras.
    for (size_t k = 0; k < c.stitches.size(); ++k)
        c.stitches[k] = static_cast<uint8_t>(k % 4);
    if (keyed) c.key[1] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
    c.extras = e;
    return c;
}

Chart read_ok(const Bytes& bytes) {
    return test_support::read_chart_ok(bytes);
}

TEST(Stitches_block, EveryKindComesBackWithAndWithoutAKey) {
    for (bool keyed : {false, true}) {
        const Chart c = chart_with(every_kind(), keyed);
        // Compares the whole chart, so a block that upset the stitches or the key while bringing
        // back the extras would fail too.
        EXPECT_EQ(read_ok(chart::write_chart(c, File_kind::chart)), c) << keyed;
    }
}

TEST(Stitches_block, StandsAfterTheKeyAndIsAbsentWithoutExtras) {
    const Chart plain = chart_with({}, true);
    const Chart extra = chart_with(every_kind(), true);
    const Bytes without = chart::write_chart(plain, File_kind::chart);
    const Bytes with = chart::write_chart(extra, File_kind::chart);
    // Leaves off the last byte, the GIF trailer ';', which goes back on after the block. The two
    // files may thus differ by the inserted block and nothing else.
    Bytes expected(without.begin(), without.end() - 1);
    const Bytes block = chart::stitches_block(extra.extras);
    expected.insert(expected.end(), block.begin(), block.end());
    expected.push_back(';');
    EXPECT_EQ(with, expected);
    // A GIF application extension opens with three bytes (introducer, label, length 11), so the 11
    // characters of the identifier stand at offsets 3 to 13.
    EXPECT_EQ(std::string(block.begin() + 3, block.begin() + 14), "GIFCHTST1.0");
    // Written in a fixed order, whatever order the chart holds them in.
    Chart shuffled = extra;
    std::reverse(shuffled.extras.parts.begin(), shuffled.extras.parts.end());
    std::reverse(shuffled.extras.lines.begin(), shuffled.extras.lines.end());
    EXPECT_EQ(chart::write_chart(shuffled, File_kind::chart), with);
}

// A reader that knows only the key block (as the program's older builds) takes the key
// where a stitches block follows it, and no key where a stitches block stands alone.
TEST(Stitches_block, TheKeyReaderPassesItOver) {
    const Chart keyed = chart_with(every_kind(), true);
    const Bytes block = chart::key_block(keyed.key);
    Bytes after = block;
    const Bytes stitches = chart::stitches_block(keyed.extras);
    after.insert(after.end(), stitches.begin(), stitches.end());
    chart::Byte_source in(after);
    EXPECT_EQ(chart::read_key_block(in), keyed.key);
    chart::Byte_source alone(stitches);
    // An empty key is the right answer here, not an error: a chart can have extras and no key.
    EXPECT_EQ(chart::read_key_block(alone), chart::Thread_key{});
}

// giflib reads a picture with the block before its trailer as the same picture and keeps
// the block as an application extension it does not know.
TEST(Stitches_block, GiflibPassesItOver) {
    Chart c = chart_with(every_kind(), false);
    Bytes file = chart::write_chart(c, File_kind::picture);
    const Bytes block = chart::stitches_block(c.extras);
    // Inserting at end() - 1 puts the block between the image data and the trailer, where a GIF
    // reader still expects extensions.
    file.insert(file.end() - 1, block.begin(), block.end());
    test_support::Memory_reader reader{&file};
    GifFileType* gif = test_support::giflib_open(reader);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& im = gif->SavedImages[0];
    EXPECT_EQ(Bytes(im.RasterBits, im.RasterBits + c.stitches.size()), c.stitches);
    // DGifSlurp hangs an extension that precedes an image on that image; those after the last
    // image land in the file's own list, which is why the block is looked for here.
    ASSERT_GE(gif->ExtensionBlockCount, 1);
    const ExtensionBlock& x = gif->ExtensionBlocks[0];
    EXPECT_EQ(x.Function, APPLICATION_EXT_FUNC_CODE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(x.Bytes), 11), "GIFCHTST1.0");
    int err = 0;
    DGifCloseFile(gif, &err);
}

// Damage in the stitches block loses the stitches block alone: the key and the full
// stitches stay.
TEST(Stitches_block, DamageLosesTheBlockAlone) {
    const Chart c = chart_with(every_kind(), true);
    const Bytes good = chart::write_chart(c, File_kind::chart);
    const Bytes block = chart::stitches_block(c.extras);
    // Offset of the block's first byte: the file's length less the trailer and the block itself.
    const size_t at = good.size() - 1 - block.size();
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes flipped = good;
    // Offset 16 is the second byte of text, after 3 opening bytes, 11 of identifier and 1
    // sub-block length. The flip spoils the content and leaves the lengths intact, so the block
    // can still be stepped over.
    flipped[at + 16] ^= 0x01;
    // Ends the file halfway through the block, so the trailer is lost as well, while the key
    // before it is complete.
    Bytes cut(good.begin(), good.begin() + static_cast<long>(at + block.size() / 2));
    // A line outside a chart one stitch narrower: the same block on a narrower chart.
    Chart narrow = c;
    narrow.width = 9;
    // The stitches must number width times height, so they are laid out anew for 9 columns. The
    // extras stay as they were: x = 20 now lies past the edge at 18, and the part in column 9 has
    // no cell.
    narrow.stitches.assign(9 * 6, 1);
    Bytes outside = chart::write_chart(narrow, File_kind::chart);
    const Bytes narrow_block = chart::stitches_block(narrow.extras);
    const Case cases[] = {{"a flipped bit", flipped}, {"cut short", cut}, {"outside", outside}};
    for (const Case& k : cases) {
        const Chart back = read_ok(k.file);
        EXPECT_TRUE(back.extras.empty()) << k.what;
        EXPECT_EQ(back.key, c.key) << k.what;
        EXPECT_EQ(back.stitches.size(), static_cast<size_t>(back.width * back.height)) << k.what;
    }
    EXPECT_FALSE(
        chart::parse_stitches_lines(Bytes(narrow_block.begin() + 15, narrow_block.end() - 1), 9, 6)
            .has_value());
}

TEST(Stitches_block, LinesNotUnderstoodRefuseTheBlock) {
    // Each line is meant to break one rule, for a chart of 10 by 6: cells run 0 to 9 across,
    // points 0 to 20 across and 0 to 12 down, so column 10, x = 21 and y = 13 are the first values
    // outside.
    const char* bad[] = {
        "p\t0\t0\th\ttr\t1\n",    // a half stitch names its left corner
        "p\t10\t0\tq\ttl\t1\n",   // column 10 of 10
        "p\t0\t0\tx\ttl\t1\n",    // no such kind
        "l\t0\t0\t0\t0\t1\t0\n",  // a point is not a line
        "l\t0\t0\t21\t0\t1\t0\n", // past the right edge
        "l\t0\t0\t1\t1\t0\t0\n",  // symbol 0
        "k\t0\t13\tk\t1\n",       // below the bottom edge
        "k\t0\t0\tq\t1\n",        // no such kind of knot
        "s\t1\t13\t0\n",          // more strands than a needle takes
        "z\t1\n",                 // no such line
        "p\t01\t0\tq\ttl\t1\n",   // numbers are written without leading zeros
    };
    for (const char* line : bad) {
        std::string lines = line;
        // The same builder wraps the accepted line further down, so a refusal here comes from the
        // line and not from its wrapping. The slice below skips 3 + 11 + 1 bytes in front and the
        // closing zero byte.
        const Bytes block = chart::checked_text_block(chart::STITCHES_IDENTIFIER, lines);
        // The sub-block bytes joined: this block is short enough for one sub-block.
        const Bytes data(block.begin() + 15, block.end() - 1);
        EXPECT_FALSE(chart::parse_stitches_lines(data, 10, 6).has_value()) << line;
    }
    // An unknown name in an "n" line is let through, unlike the unknown letter "z" above, which
    // refuses the block. New information can be added as notes without older readers losing the
    // rest.
    const Bytes fine = chart::checked_text_block(chart::STITCHES_IDENTIFIER,
                                                 "n\tlater\twhat a later writer adds\n");
    EXPECT_TRUE(
        chart::parse_stitches_lines(Bytes(fine.begin() + 15, fine.end() - 1), 10, 6).has_value());
}

TEST(Thread_use, CountsPartsAsPartsAndLinesByLength) {
    const auto use = chart::thread_use(every_kind());
    // Symbol 1 has a half and a three-quarter stitch, 1.25 in all, from two parts. For symbol 2
    // the petite counts as a quarter.
    EXPECT_DOUBLE_EQ(use[1].part_stitches, 0.5 + 0.75);
    EXPECT_EQ(use[1].part_count, 2);
    EXPECT_DOUBLE_EQ(use[2].part_stitches, 0.5 + 0.25);
    // Line lengths are halved because points count in half stitches: (3, 5) to (4, 5) is one unit,
    // hence 0.5 of a stitch.
    EXPECT_DOUBLE_EQ(use[2].line_stitches, 0.5);
    EXPECT_DOUBLE_EQ(use[1].line_stitches, std::hypot(20.0, 12.0) / 2);
    EXPECT_EQ(use[1].knots, 1);
    EXPECT_EQ(use[3].beads, 1);
    // This line ends in 0, so it names no strands itself; the answer is the 1 in line_strands for
    // its symbol, not the 2 in strands.
    EXPECT_EQ(chart::strands_of(every_kind(), every_kind().lines[0]), 1);
}

// ---- the whole-chart edits ----

Stitch_extras made(std::vector<Part_stitch> parts, std::vector<Backstitch> lines = {},
                   std::vector<Knot> knots = {}) {
    Stitch_extras e;
    e.parts = std::move(parts);
    e.lines = std::move(lines);
    e.knots = std::move(knots);
    return e;
}
// Overloaded on the kind of stitch, so a table entry can show the single stitch it is about.
// Fields left out take the same defaults before and after the edit.
Stitch_extras one(Part_stitch p) {
    return made({p});
}
Stitch_extras one(Backstitch l) {
    return made({}, {l});
}
Stitch_extras one(Knot k) {
    return made({}, {}, {k});
}

struct Edit_case {
    const char* what;
    Stitch_extras before;
    // A plain function pointer is enough, as the lambdas in the table capture nothing. The
    // unqualified edit functions in them are found through the namespace of their arguments.
    Stitch_extras (*edit)(const Stitch_extras&);
    Stitch_extras after;
};

// Edits count in cells, lines and knots in half stitches, so one cell shifts a point by 2.
// Inserting one row at row 2 opens at y = 4: a line from 2 to 8 becomes 2 to 10. An end exactly at
// 4 moves if the line goes on downwards and stays if it runs along the edge. Removing columns 1
// and 2 takes a knot from 9 to 5, while column 4 spans 8 to 10 and takes a knot at 9 with it.
const Edit_case edit_cases[] = {
    {"a row inserted above a part stitch moves it", one(Part_stitch{2, 3}),
     [](const Stitch_extras& e) { return insert_cells(e, chart::Axis::rows, 3, 2); },
     one(Part_stitch{2, 5})},
    {"a column inserted after it leaves it", one(Part_stitch{2, 3}),
     [](const Stitch_extras& e) { return insert_cells(e, chart::Axis::columns, 3, 1); },
     one(Part_stitch{2, 3})},
    {"a line crossing an inserted row stretches", one(Backstitch{0, 2, 0, 8, 1, 0}),
     [](const Stitch_extras& e) { return insert_cells(e, chart::Axis::rows, 2, 1); },
     one(Backstitch{0, 2, 0, 10, 1, 0})},
    {"a line along the edge of an inserted row stays", one(Backstitch{0, 4, 6, 4, 1, 0}),
     [](const Stitch_extras& e) { return insert_cells(e, chart::Axis::rows, 2, 1); },
     one(Backstitch{0, 4, 6, 4, 1, 0})},
    {"a line leaving the edge downwards moves with the row", one(Backstitch{0, 4, 2, 6, 1, 0}),
     [](const Stitch_extras& e) { return insert_cells(e, chart::Axis::rows, 2, 1); },
     one(Backstitch{0, 6, 2, 8, 1, 0})},
    {"a removed column takes its part stitch",
     one(Part_stitch{4, 0}),
     [](const Stitch_extras& e) { return remove_cells(e, chart::Axis::columns, 4, 1); },
     {}},
    {"a column removed before a knot moves it back", one(Knot{9, 3}),
     [](const Stitch_extras& e) { return remove_cells(e, chart::Axis::columns, 1, 2); },
     one(Knot{5, 3})},
    {"a knot inside a removed column goes",
     one(Knot{9, 3}),
     [](const Stitch_extras& e) { return remove_cells(e, chart::Axis::columns, 4, 1); },
     {}},
    {"a line across a removed row shrinks", one(Backstitch{1, 0, 1, 10, 1, 0}),
     [](const Stitch_extras& e) { return remove_cells(e, chart::Axis::rows, 2, 2); },
     one(Backstitch{1, 0, 1, 6, 1, 0})},
    {"a line within a removed row goes",
     one(Backstitch{0, 4, 2, 6, 1, 0}),
     [](const Stitch_extras& e) { return remove_cells(e, chart::Axis::rows, 2, 1); },
     {}},
    {"growing at the left moves everything right", one(Backstitch{0, 0, 2, 2, 1, 0}),
     [](const Stitch_extras& e) { return move_and_cut(e, 1, 0, 11, 6); },
     one(Backstitch{2, 0, 4, 2, 1, 0})},
    {"deleting beyond takes a line reaching past the cut",
     one(Backstitch{0, 0, 9, 2, 1, 0}),
     [](const Stitch_extras& e) { return move_and_cut(e, 0, 0, 4, 6); },
     {}},
    {"a line ending on the cut stays", one(Backstitch{0, 0, 8, 2, 1, 0}),
     [](const Stitch_extras& e) { return move_and_cut(e, 0, 0, 4, 6); },
     one(Backstitch{0, 0, 8, 2, 1, 0})},
    {"deleting above moves a part stitch up", one(Part_stitch{1, 4}),
     [](const Stitch_extras& e) { return move_and_cut(e, 0, -3, 10, 3); }, one(Part_stitch{1, 1})},
    {"erasing a symbol takes its part stitches only",
     made({{0, 0, Part_kind::half, Corner::top_left, 2},
           {1, 0, Part_kind::half, Corner::top_left, 3}},
          {{0, 0, 1, 1, 2, 0}}),
     [](const Stitch_extras& e) { return chart::erase_parts_of(e, 2); },
     made({{1, 0, Part_kind::half, Corner::top_left, 3}}, {{0, 0, 1, 1, 2, 0}})},
    {"replacing a symbol that the cell already holds leaves one",
     made({{0, 0, Part_kind::half, Corner::top_left, 2},
           {0, 0, Part_kind::half, Corner::top_left, 3}}),
     [](const Stitch_extras& e) { return chart::replace_parts_of(e, 2, 3); },
     one(Part_stitch{0, 0, Part_kind::half, Corner::top_left, 3})},
};

TEST(Stitch_edits, MoveTheExtrasWithTheCells) {
    for (const Edit_case& k : edit_cases) {
        // Both sides are sorted, since the table may list stitches in any order and an edit need
        // not return them sorted.
        Stitch_extras got = k.edit(k.before), want = k.after;
        chart::sort_extras(got);
        chart::sort_extras(want);
        EXPECT_EQ(got, want) << k.what;
    }
}

// Doubling the columns repeats a part stitch in both new cells and doubles line
// coordinates; halving keeps the stitch whose cell is kept, and a line that becomes a point
// goes.
TEST(Stitch_edits, ScaleRepeatsOrDropsCellsAndScalesLines) {
    Stitch_extras e;
    e.parts = {{1, 0, Part_kind::quarter, Corner::top_left, 1},
               {2, 0, Part_kind::quarter, Corner::top_left, 2}};
    e.lines = {{1, 0, 3, 2, 1, 0}, {2, 0, 3, 0, 1, 0}};
    e.knots = {{3, 1, Knot_kind::bead, 1}};
    // Entry n names the old cell that new cell n copies. Old column 1 appears at places 2 and 3,
    // so its part stitch must turn up in both.
    const int doubled[] = {0, 0, 1, 1, 2, 2, 3, 3};
    const int rows[] = {0, 1};
    Stitch_extras up = chart::scale_extras(e, 4, 2, doubled, rows);
    Stitch_extras want;
    want.parts = {{2, 0, Part_kind::quarter, Corner::top_left, 1},
                  {3, 0, Part_kind::quarter, Corner::top_left, 1},
                  {4, 0, Part_kind::quarter, Corner::top_left, 2},
                  {5, 0, Part_kind::quarter, Corner::top_left, 2}};
    // The factor across is 8 / 4 = 2, so x = 3 becomes 6; the rows are unchanged and so is y.
    want.lines = {{2, 0, 6, 2, 1, 0}, {4, 0, 6, 0, 1, 0}};
    want.knots = {{6, 1, Knot_kind::bead, 1}};
    chart::sort_extras(want);
    // Unlike the edits above, the result is compared as returned, so scale_extras itself must
    // deliver sorted extras.
    EXPECT_EQ(up, want);
    // Keeps old columns 0 and 2: the part in column 1 is dropped, and the one in column 2 moves to
    // column 1.
    const int halved[] = {0, 2};
    Stitch_extras down = chart::scale_extras(e, 4, 2, halved, rows);
    Stitch_extras want_down;
    want_down.parts = {{1, 0, Part_kind::quarter, Corner::top_left, 2}};
    // (1,0)-(3,2) halves to (1,0)-(2,2) rounding half up; (2,0)-(3,0) to (1,0)-(2,0).
    want_down.lines = {{1, 0, 2, 2, 1, 0}, {1, 0, 2, 0, 1, 0}};
    // 3 halves to 1.5 and rounds up to 2, as the line ends do.
    want_down.knots = {{2, 1, Knot_kind::bead, 1}};
    chart::sort_extras(want_down);
    EXPECT_EQ(down, want_down);
    // One column of four is left: x = 2 gives 0.5 and x = 3 gives 0.75, both rounded to 1, so the
    // line has no length and must go.
    const int quartered[] = {0};
    EXPECT_TRUE(
        chart::scale_extras(made({}, {{2, 0, 3, 0, 1, 0}}), 4, 2, quartered, rows).lines.empty());
}

} // namespace
