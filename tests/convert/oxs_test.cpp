// OXS in and out: every kind of stitch through a file of ours and back, a chart file through
// OXS and back the same bytes but for the screen colours, the three real files of other
// programs read whole, and every kind of bad input refused with one sentence.
#include "convert/oxs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "chart/codec.h"
#include "support/test_support.h"

namespace {

using chart::Chart;
using chart::Corner;
using chart::Part_kind;
using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Reads a text that has to be good. ADD_FAILURE does not stop the test, so after an error the
// caller goes on with an empty result, and its own checks may fail as well.
convert::Oxs_read read_ok(const std::string& text) {
    auto r = convert::read_oxs(bytes_of(text));
    if (auto* e = std::get_if<std::string>(&r)) {
        ADD_FAILURE() << "not read: " << *e;
        return {};
    }
    return std::get<convert::Oxs_read>(std::move(r));
}

// A chart with threads of a range, free colours, a symbol without key and every kind of
// stitch that is not a full cross.
Chart every_kind(bool keyed) {
    // In half stitches, the unit of the lines and knots below, this chart reaches from 0 to 62
    // across and from 0 to 34 down.
    Chart c = chart::blank_chart(31, 17);
    // The fixed seed gives the same chart on every call and platform, because the standard lays
    // down the numbers of mt19937 and no distribution is used. The command test relies on it: it
    // builds the chart twice and expects 179 stitches. Another seed, size or order of draws
    // changes that number.
    std::mt19937 rng(5);
    const uint8_t used[] = {1, 2, 3, 40, 120, 253};
    for (uint8_t& s : c.stitches)
        s = rng() % 3 ? 0 : used[rng() % 6];
    c.gauge = {14.5f, 16.0f};
    c.lines = {5, 8};
    if (keyed) {
        c.key[1] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
        // The ampersand, quotes and angle brackets have to be escaped in XML, or the file written
        // would not parse.
        c.key[2] = chart::Thread{"Anchor", "403", "Black & \"quoted\" <name>", {0x1e, 0x10, 0x8f}};
        // A free colour has neither brand nor code nor name, only its RGB value, and has to come
        // back as a key entry all the same.
        c.key[3] = chart::Thread{"", "", "", {0xff, 0x80, 0x01}};
        c.key[40] = chart::Thread{"Madeira", "2400", "White", {0xff, 0xff, 0xff}};
        c.key[120] = chart::Thread{"DMC", "B5200", "Snow white", {0xfc, 0xfb, 0xf8}};
        c.key[253] = chart::Thread{"DMC", "3865", "Winter white", {0xf9, 0xf7, 0xf1}};
        c.key[9] = chart::Thread{"DMC", "150", "Unused", {0xab, 0x02, 0x49}}; // in the key only
    }
    chart::Stitch_extras& e = c.extras;
    // Cell, kind, corner, symbol. Cell (4, 2) holds two three-quarter stitches in opposite
    // corners, which must stay two entries with their own symbols, and (30, 16) is the last cell
    // of the chart.
    e.parts = {{0, 0, Part_kind::half, Corner::bottom_left, 1},
               {1, 0, Part_kind::half, Corner::top_left, 2},
               {2, 0, Part_kind::quarter, Corner::top_right, 3},
               {3, 0, Part_kind::quarter, Corner::bottom_left, 3},
               {4, 2, Part_kind::three_quarter, Corner::bottom_right, 1},
               {4, 2, Part_kind::three_quarter, Corner::top_left, 253},
               {5, 2, Part_kind::three_quarter, Corner::top_right, 40},
               {6, 2, Part_kind::three_quarter, Corner::bottom_left, 40},
               {30, 16, Part_kind::petite, Corner::bottom_right, 2}};
    // Ends in half stitches: the first line runs from corner to corner of the whole chart, so 62
    // and 34 themselves are still inside it.
    e.lines = {
        {0, 0, 62, 34, 1, 0}, {3, 5, 4, 5, 2, 2}, {62, 0, 0, 34, 253, 6}, {7, 7, 9, 3, 120, 0}};
    // Knots use the same half stitches: (1, 1) is the centre of the first cell, and (62, 34) the
    // bottom right corner of the chart.
    e.knots = {{1, 1, chart::Knot_kind::french_knot, 1},
               {62, 34, chart::Knot_kind::bead, 3},
               {5, 4, chart::Knot_kind::bead, 120}};
    // Full stitches and backstitches have their own strand counts: symbol 1 has 2 for the one and
    // 1 for the other, so a mix-up of the two shows.
    e.strands[1] = 2;
    e.line_strands[1] = 1;
    e.line_strands[253] = 3;
    c.pattern.title = "Piggies & co.";
    c.pattern.paper = chart::Paper::letter;
    c.pattern.cell_mm = 4.5;
    c.pattern.style = chart::Pattern_style::both;
    c.pattern.fabric_count = 16;
    c.pattern.strands = 3;
    // Besides the brackets, the line break and the tab matter: an XML parser turns either into a
    // space when it stands unescaped in an attribute.
    e.notes = {"A. N. Author", "(c) 2027 <us>", "Start in the middle.\nWork\toutwards."};
    // The lists are compared entry by entry, so they need the order in which the reader leaves its
    // own.
    chart::sort_extras(e);
    return c;
}

// Everything but what OXS cannot hold: the screen palette and the symbols' screen colours.
Chart without_screen(Chart c) {
    // Applied to both sides of a comparison, so that these two fields are equal and every other
    // difference still counts.
    c.palette = {};
    c.symbol_colors = {};
    return c;
}

TEST(Oxs, EveryStitchThreadAndSettingComesBack) {
    // Without keys each symbol has to come back as one without a key, not as a free colour made
    // from its screen colour.
    for (bool keyed : {true, false}) {
        const Chart c = every_kind(keyed);
        const convert::Oxs_read back = read_ok(convert::write_oxs(c));
        EXPECT_EQ(without_screen(back.chart), without_screen(c)) << keyed;
        // These are the notes of the reading, not the three in the chart's extras, which do come
        // back.
        EXPECT_TRUE(back.notes.empty()) << keyed;
        // Written again, the same file.
        EXPECT_EQ(convert::write_oxs(back.chart), convert::write_oxs(c)) << keyed;
    }
}

// A chart file through OXS and back: the same bytes once the screen colours the reader
// chose are put in the original.
TEST(Oxs, AChartFileComesBackByteForByte) {
    for (bool keyed : {true, false}) {
        Chart c = every_kind(keyed);
        const convert::Oxs_read back = read_ok(convert::write_oxs(c));
        // Only these two fields are taken over from the chart read; a difference anywhere else in
        // the file still shows in the bytes.
        c.palette = back.chart.palette;
        c.symbol_colors = back.chart.symbol_colors;
        EXPECT_EQ(chart::write_chart(back.chart, chart::File_kind::chart),
                  chart::write_chart(c, chart::File_kind::chart))
            << keyed;
    }
}

// What other programs write: decimal commas, brand and number in one padded attribute or
// the number alone, the cloth at index 0, symbols as font character numbers, positions off
// the half-stitch lattice.
TEST(Oxs, WhatOtherProgramsWriteIsUnderstood) {
    // The palette pairs a padded "DMC    310" with a bare "  B5200". The one part stitch names two
    // palette entries, and the curved stitch, the vertical half and the print section are there to
    // be dropped and reported.
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<chart><properties chartwidth="4" chartheight="3" charttitle="T" stitchesperinch="14,5"/>
<palette><palette_item index="0" number="cloth" name="cloth" color="FFFFFF" symbol="100"/>
<palette_item index="1" number="DMC    310" name="Black" color="000000" symbol="100" bsstrands="2"/>
<palette_item index="2" number="  B5200" name="Bright white" color="FAFAFF" symbol="15"/>
<palette_item index="3" number="DMC 158 [+]" name="a blend" color="303065" blendcolor="824596"/>
</palette>
<fullstitches><stitch x="0" y="0" palindex="1"/><stitch x="1" y="0" palindex="0"/>
<stitch x="3" y="2" palindex="2"/></fullstitches>
<partstitches><partstitch x="1" y="1" palindex1="1" palindex2="2" direction="2"/></partstitches>
<backstitches><backstitch x1="0" y1="0" x2="1,5" y2="2.2" palindex="1" objecttype="backstitch"/>
<backstitch x1="0" y1="0" x2="1" y2="1" x3="2" y3="2" palindex="1" objecttype="curvedstitch"/>
</backstitches>
<ornaments_inc_knots_and_beads><object x1="2,5" y1="1,5" palindex="3" objecttype="bead"/>
<object x1="1.125" y1="2" palindex="1" objecttype="knot"/>
<object x1="1" y1="1" palindex="1" objecttype="verticalhalf"/></ornaments_inc_knots_and_beads>
<xsp_print pageindex="0"/>
</chart>)";
    const convert::Oxs_read r = read_ok(file);
    const Chart& c = r.chart;
    EXPECT_EQ(c.width, 4);
    EXPECT_FLOAT_EQ(c.gauge.stitches_per_inch, 14.5f);
    EXPECT_EQ(c.pattern.title, "T");
    // The reader chooses the symbols, so they are looked up at cells whose colour is known rather
    // than taken to equal the palette index.
    const int black = c.at(0, 0), white = c.at(3, 2);
    // Palette index 0 is the cloth, so a full stitch in it leaves the cell empty.
    EXPECT_EQ(c.at(1, 0), 0);
    // Has to stop the test here, since the lines below look into both entries.
    ASSERT_TRUE(c.key[black] && c.key[white]);
    EXPECT_EQ(c.key[black]->brand, "DMC");
    EXPECT_EQ(c.key[black]->code, "310");
    EXPECT_EQ(c.key[white]->brand, "DMC"); // found by number and colour
    EXPECT_EQ(c.extras.line_strands[black], 2);
    // One part stitch with two palette indexes becomes two parts in opposite corners, the first in
    // the colour of palindex1.
    ASSERT_EQ(c.extras.parts.size(), 2u);
    EXPECT_EQ(c.extras.parts[0].corner, Corner::top_left);
    EXPECT_EQ(c.extras.parts[0].symbol, black);
    EXPECT_EQ(c.extras.parts[1].corner, Corner::bottom_right);
    ASSERT_EQ(c.extras.lines.size(), 1u);
    // Positions are doubled and rounded: 1,5 gives 3 exactly, while 2.2 gives 4.4 and so 4. That
    // is the one backstitch the summary reports as moved.
    EXPECT_EQ(c.extras.lines[0], (chart::Backstitch{0, 0, 3, 4, static_cast<uint8_t>(black), 0}));
    // Three objects are in the file, but the vertical half is not held. The bead at 2,5 lies on
    // the lattice and stays put; only the knot moves.
    ASSERT_EQ(c.extras.knots.size(), 2u);
    EXPECT_EQ(c.extras.knots[0].kind, chart::Knot_kind::bead);
    EXPECT_EQ(c.extras.knots[1].x, 2); // 1.125 stitches to the nearest half
    const std::string line = convert::oxs_summary(r);
    // Whatever was changed or dropped has to be told with its count, so each odd item in the file
    // above has its piece of text here.
    for (const char* told :
         {"1 thread without a brand matched", "1 blend kept", "1 backstitch moved",
          "1 knot or bead moved", "1 curved stitch not held", "1 verticalhalf object not held",
          "1 section of print settings not held", "1 stitch in the cloth colour"})
        EXPECT_NE(line.find(told), std::string::npos) << told << " in " << line;
}

TEST(Oxs, BadInputIsRefusedWithOneSentence) {
    // Indexes 0 and 1 exist, so 2 is the first that does not.
    const std::string palette =
        "<palette><palette_item index=\"0\"/><palette_item index=\"1\" color=\"000000\"/>"
        "</palette>";
    // Cells run from 0 to 6 across, so a stitch at x = 7 is already outside, while a line may end
    // at 7 and is outside at 7.5.
    const std::string size = "<properties chartwidth=\"7\" chartheight=\"5\"/>";
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // 641 and 481 are one past the limits. The coordinate 3e105 fits a double but no integer, and
    // converting it would be undefined, so the range has to be checked first. The nested entities
    // would grow to 10 x 10 x 10 = 1000 letters; a document type is refused as such, whatever it
    // would expand to.
    const Case cases[] = {
        {"not XML", "hello", "not an XML file"},
        {"not a chart", "<svg><chart/></svg>", "root element is <svg>"},
        {"cut short", "<chart>" + size, "damaged"},
        {"too wide", "<chart><properties chartwidth=\"641\" chartheight=\"5\"/></chart>",
         "at most 640 x 480"},
        {"too high", "<chart><properties chartwidth=\"6\" chartheight=\"481\"/></chart>",
         "at most 640 x 480"},
        {"a stitch outside",
         "<chart>" + size + palette +
             "<fullstitches><stitch x=\"7\" y=\"0\" palindex=\"1\"/>"
             "</fullstitches></chart>",
         "outside the chart"},
        {"a line outside",
         "<chart>" + size + palette +
             "<backstitches><backstitch x1=\"0\" y1=\"0\" x2=\"7.5\" y2=\"1\" "
             "palindex=\"1\"/></backstitches></chart>",
         "outside the chart"},
        {"a coordinate no number type holds",
         "<chart>" + size + palette +
             "<backstitches><backstitch x1=\"3e105\" y1=\"0\" x2=\"1\" y2=\"1\" "
             "palindex=\"1\"/></backstitches></chart>",
         "outside the chart"},
        {"an encoding that does not hold",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\xff\xff\xff\xff<chart/>"),
         "not an XML file"},
        {"no such palette index",
         "<chart>" + size + palette +
             "<fullstitches><stitch x=\"1\" y=\"0\" palindex=\"2\"/>"
             "</fullstitches></chart>",
         "palette index 2 does not exist"},
        {"billion laughs",
         "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
         "<chart><properties charttitle=\"&c;\"/></chart>",
         "document type"},
        {"an outside entity",
         "<?xml version=\"1.0\"?><!DOCTYPE chart SYSTEM \"http://example.org/x.dtd\"><chart/>",
         "document type"},
    };
    for (const Case& k : cases) {
        auto r = convert::read_oxs(bytes_of(k.text));
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << k.what;
        const std::string& said = std::get<std::string>(r);
        EXPECT_NE(said.find(k.says), std::string::npos) << k.what << ": " << said;
        // The message is shown as one line after the file name, so it may not hold a line break.
        EXPECT_EQ(said.find('\n'), std::string::npos) << k.what;
    }
    // One byte over the limit. Blanks are not XML either, so the answer "larger than" shows that
    // the size is looked at before the content.
    Bytes huge(convert::OXS_SIZE_LIMIT + 1, ' ');
    auto r = convert::read_oxs(huge);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_NE(std::get<std::string>(r).find("larger than"), std::string::npos);
}

TEST(Oxs, TheRootTellsAnOxsFile) {
    // A byte order mark, the XML declaration and comments may come before the root. Its name has
    // to end there, at a blank, a slash or a bracket, so <charts> is no match. The texts are
    // mostly unclosed: the start has to be enough.
    const std::pair<const char*, bool> cases[] = {
        {"<?xml version=\"1.0\"?>\n<!-- a pattern -->\n<chart>", true},
        {"\xEF\xBB\xBF<chart foo=\"1\">", true},
        {"<chart/>", true},
        {"<charts>", false},
        {"<svg>", false},
        {"GIF89a", false}};
    for (const auto& [text, oxs] : cases)
        EXPECT_EQ(convert::looks_like_oxs(bytes_of(text)), oxs) << text;
}

// The three files of other programs, read in place: every stitch, part stitch, line,
// knot and bead the file has is in the chart.
TEST(Oxs, TheRealFilesAreReadWhole) {
    const std::string dir = std::string(GIFCHT_TESTDATA_DIR) + "/oxs";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no " << dir;
    struct Expect {
        const char* file;
        long stitches, parts, lines, knots, beads, threads;
    };
    const Expect files[] = {{"Piggies.oxs", 1000, 55, 1105, 10, 8, 7},
                            {"Pumpkin Cupcake.oxs", 1403, 0, 210, 0, 36, 20},
                            {"rainbow.oxs", 49, 0, 0, 0, 0, 7}};
    for (const Expect& x : files) {
        const std::string text = test_support::read_file(dir + "/" + x.file);
        const convert::Oxs_read r = read_ok(text);
        // Both the counts of the file and those of the chart are held against fixed numbers, so a
        // kind of stitch overlooked in both would still be noticed.
        for (const convert::Oxs_counts& c : {r.in, r.out}) {
            EXPECT_EQ(c.stitches, x.stitches) << x.file;
            EXPECT_EQ(c.parts, x.parts) << x.file;
            EXPECT_EQ(c.lines, x.lines) << x.file;
            EXPECT_EQ(c.knots, x.knots) << x.file;
            EXPECT_EQ(c.beads, x.beads) << x.file;
            EXPECT_EQ(c.threads, x.threads) << x.file;
        }
        // And through a file of ours, nothing more is lost.
        const convert::Oxs_read again = read_ok(convert::write_oxs(r.chart));
        EXPECT_EQ(without_screen(again.chart), without_screen(r.chart)) << x.file;
    }
}

// The command: an OXS file in, its one line of counts on stderr, and bad input refused with
// one line, status 1 and no output.
TEST(Oxs, TheCommandSaysWhatItReadAndRefusesBadInput) {
    const std::string dir = test_support::make_temp_dir("convert_oxs");
    const std::string ours = dir + "/ours.oxs", bad = dir + "/bad.oxs";
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // command opens it.
    std::ofstream(ours) << convert::write_oxs(every_kind(true));
    // Without a chartheight the height counts as 100, which is why the message below says 700 x
    // 100.
    std::ofstream(bad) << "<chart><properties chartwidth=\"700\"/></chart>";
    // Every run writes its stderr to the same file, so it has to be read before the next run.
    const auto run = [&](const std::string& in, const std::string& out) {
        const std::string cmd = "'" GIFCHT_BINARY_DIR "/gifcht-convert' '" + in + "' '" + out +
                                "' 2> '" + dir + "/err'";
        const int raw = std::system(cmd.c_str());
        // std::system gives a wait status, not the exit code. Anything but a normal exit becomes
        // -1, which equals neither of the codes expected below.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(run(ours, dir + "/back.cht"), 0);
    std::string err = test_support::read_file(dir + "/err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The counts follow from every_kind: nine parts, four lines, one knot and two beads. The seven
    // threads include number 9, which is in the key but in no stitch.
    EXPECT_NE(err.find("read 179 stitches, 9 part stitches, 4 backstitches, 1 knot, 2 beads, 7 "
                       "threads; the chart holds 179"),
              std::string::npos)
        << err;
    auto back = chart::read_chart_file(dir + "/back.cht");
    ASSERT_TRUE(std::holds_alternative<Chart>(back));
    EXPECT_EQ(std::get<Chart>(back).extras, every_kind(true).extras);

    EXPECT_EQ(run(bad, dir + "/bad.pdf"), 1);
    err = test_support::read_file(dir + "/err");
    // The whole of stderr is compared, so a second line or a warning would fail here too.
    EXPECT_EQ(err, "gifcht-convert: " + bad +
                       ": the chart is 700 x 100 stitches; at most 640 x 480 can be read\n");
    // A refused input must not leave an empty or half-written output behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.pdf"));
    std::filesystem::remove_all(dir);
}

} // namespace
