// Patterns of knitting colourwork, read back with poppler: a stranded chart's rows end with
// the colours they use and its key says the rules; an intarsia chart lists its bobbins,
// numbers each in its first stitch and ends each row with the bobbins it uses.
#include "pattern/colourwork.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "pattern/fixtures.h"
#include "pattern/layout.h"
#include "pattern/pattern.h"
#include "pattern/pdf_reader.h"
#include "support/test_support.h"

namespace {

using chart::Colourwork_kind;

std::string write_pattern(const std::string& name, const chart::Chart& c,
                          const pattern::Options& o) {
    auto result = pattern::make_pattern(c, o);
    if (auto* e = std::get_if<pattern::Error>(&result))
        ADD_FAILURE() << "no pattern: error " << static_cast<int>(e->code);
    const std::string path = test_support::make_temp_dir("pattern_" + name) + "/" + name + ".pdf";
    if (auto* bytes = std::get_if<std::vector<uint8_t>>(&result))
        pdf_reader::write_bytes(path, *bytes);
    return path;
}

uint32_t rgb_of(chart::Rgb c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// A chart typed as text, a digit a symbol, '.' empty, each symbol a free colour.
chart::Chart chart_of(const std::vector<std::string>& rows) {
    chart::Chart c = pattern_fixtures::empty_chart(static_cast<int>(rows[0].size()),
                                                   static_cast<int>(rows.size()));
    const chart::Rgb colours[] = {{0, 0, 0},      {200, 30, 40}, {30, 40, 200},
                                  {240, 220, 60}, {20, 160, 60}, {250, 250, 250}};
    for (int k = 1; k <= 6; ++k)
        c.key[k] = chart::Thread{"", "", "", colours[k - 1]};
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            c.at(static_cast<int>(x), static_cast<int>(y)) =
                rows[y][x] == '.' ? 0 : static_cast<uint8_t>(rows[y][x] - '0');
    return c;
}

pattern::Options stranded_options(int per_row, int max_run) {
    pattern::Options o;
    o.knitting = pattern::Knitting::flat;
    o.colourwork = {Colourwork_kind::stranded, per_row, max_run, 4};
    return o;
}

// The row's colours, as squares of the row's height beyond the row numbers: each one is
// filled with its symbol's colour, in ascending order of symbol.
TEST(ColourworkPattern, StrandedRowsEndWithTheirColours) {
    const chart::Chart c = chart_of({"1212121212", "3333333333", "2424242424", "1.1.5.5.1."});
    const pattern::Options o = stranded_options(2, 3);
    const pattern::Plan plan = pattern::plan_pages(c, o);
    ASSERT_EQ(plan.tiles.size(), 1u);
    EXPECT_GT(plan.notes_pt, 2 * plan.cell.height);
    const std::string pdf = write_pattern("stranded", c, o);
    pdf_reader::Raster page;
    ASSERT_TRUE(pdf_reader::render(pdf, plan.first_chart_page, 200,
                                   test_support::make_temp_dir("stranded_raster") + "/page",
                                   &page));
    const double notes_left = plan.grid_left_pt + c.width * plan.cell.width + pattern::mm(9);
    const double ch = plan.cell.height;
    const std::vector<std::vector<int>> expected = {{1, 2}, {3}, {2, 4}, {1, 5}};
    for (int y = 0; y < c.height; ++y) {
        const double top = plan.grid_top_pt + y * ch;
        for (size_t i = 0; i < expected[y].size(); ++i)
            EXPECT_EQ(page.at(notes_left + (i + 0.15) * ch, top + 0.15 * ch),
                      rgb_of(c.key[expected[y][i]]->rgb))
                << "row " << y << ", square " << i;
        // Nothing after the last square.
        EXPECT_EQ(page.at(notes_left + (expected[y].size() + 0.5) * ch, top + 0.5 * ch), 0xFFFFFFu)
            << "row " << y;
    }
}

TEST(ColourworkPattern, StrandedKeySaysTheRulesAndTheRowsThatBreakThem) {
    const chart::Chart c = chart_of({"1212121211", "3333333333", "1112221112", "1231231231"});
    pattern::Options o = stranded_options(2, 3);
    std::string key = pdf_reader::page_text(write_pattern("stranded_key", c, o), 2);
    for (char& ch : key)
        if (ch == '\n') ch = ' ';
    EXPECT_NE(key.find("at most 2 colours in a row"), std::string::npos) << key;
    EXPECT_NE(key.find("no run of one colour longer than 3 stitches"), std::string::npos) << key;
    EXPECT_NE(key.find("1 row breaks these rules: 1."), std::string::npos) << key;
    EXPECT_EQ(key.find("in the round"), std::string::npos);
    o.knitting = pattern::Knitting::round;
    o.colourwork.max_run = 2;
    key = pdf_reader::page_text(write_pattern("stranded_key_round", c, o), 2);
    for (char& ch : key)
        if (ch == '\n') ch = ' ';
    EXPECT_NE(key.find("in the round"), std::string::npos) << key;
    // From the bottom: row 1 (three colours), row 2 (runs of three) and row 4 (the seam).
    EXPECT_NE(key.find("3 rows break these rules: 1, 2, 4."), std::string::npos) << key;
    // A chart without colourwork says nothing of it.
    key = pdf_reader::page_text(write_pattern("plain_key", c, pattern::Options{}), 2);
    EXPECT_EQ(key.find("colourwork"), std::string::npos);
}

TEST(ColourworkPattern, BobbinYarnIsItsStitchesAndFifteenCentimetresEachEnd) {
    EXPECT_DOUBLE_EQ(pattern::bobbin_yarn_metres(100, 1.5), 1.8);
    EXPECT_DOUBLE_EQ(pattern::bobbin_yarn_metres(1, 0.5), 0.305);
}

// Bottom row first, from the right (a flat piece's first row is a right-side row).
const std::vector<std::string> intarsia_rows = {
    "1111222", //
    "1133322", //
    "4433322", //
};

TEST(ColourworkPattern, IntarsiaKeyListsTheBobbins) {
    const chart::Chart c = chart_of(intarsia_rows);
    pattern::Options o;
    o.knitting = pattern::Knitting::flat;
    o.colourwork = {Colourwork_kind::intarsia, 2, 7, 4};
    o.yarn_per_stitch_cm = 2;
    const pattern::Plan plan = pattern::plan_pages(c, o);
    EXPECT_EQ(plan.bobbin_pages, 1);
    EXPECT_EQ(plan.key_pages, 2);
    const std::string pdf = write_pattern("intarsia", c, o);
    EXPECT_NE(pdf_reader::page_text(pdf, 2).find("Intarsia: each area"), std::string::npos);
    const std::string list = pdf_reader::page_text(pdf, 3, true);
    EXPECT_NE(list.find("Bobbins: 4"), std::string::npos) << list;
    // Number, symbol, colour, stitches, rows from the bottom, yarn: 2 cm a stitch and 30 cm
    // of ends.
    const std::regex line(R"((\d+)\s+\S+\s+(#[0-9a-f]{6})\s+(\d+)\s+([0-9–]+)\s+([0-9.]+) m)");
    std::vector<std::string> found;
    for (std::sregex_iterator m(list.begin(), list.end(), line), end; m != end; ++m)
        found.push_back((*m)[1].str() + " " + (*m)[2].str() + " " + (*m)[3].str() + " " +
                        (*m)[4].str() + " " + (*m)[5].str());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "1 #c81e28 7 1–3 0.44", // symbol 2, at the bottom right
                         "2 #1e28c8 6 1–2 0.42", // symbol 3
                         "3 #f0dc3c 2 1 0.34",   // symbol 4, at the bottom left
                         "4 #000000 6 2–3 0.42", // symbol 1, met first in the second row
                     }))
        << list;
}

TEST(ColourworkPattern, IntarsiaChartNumbersEachBobbinAndCountsTheBobbinsOfEachRow) {
    const chart::Chart c = chart_of(intarsia_rows);
    pattern::Options o;
    o.knitting = pattern::Knitting::flat;
    o.colourwork = {Colourwork_kind::intarsia, 2, 7, 4};
    o.cell_mm = 8;
    const pattern::Plan plan = pattern::plan_pages(c, o);
    const auto words =
        pdf_reader::page_words(write_pattern("intarsia_chart", c, o), plan.first_chart_page);
    const double cw = plan.cell.width, ch = plan.cell.height;
    const double grid_right = plan.grid_left_pt + c.width * cw;
    std::map<std::pair<int, int>, std::string> in_cells; // (x, y) -> number
    std::vector<std::string> counts;
    for (const auto& w : words) {
        const double mx = (w.x0 + w.x1) / 2, my = (w.y0 + w.y1) / 2;
        if (w.text.find_first_not_of("0123456789") != std::string::npos) continue; // symbols
        if (my < plan.grid_top_pt - pattern::mm(5)) continue; // the page's header
        if (mx > plan.grid_left_pt && mx < grid_right && my > plan.grid_top_pt &&
            my < plan.grid_top_pt + c.height * ch)
            in_cells[{static_cast<int>((mx - plan.grid_left_pt) / cw),
                      static_cast<int>((my - plan.grid_top_pt) / ch)}] = w.text;
        else if (w.x0 > grid_right + pattern::mm(8))
            counts.push_back(w.text);
    }
    const std::map<std::pair<int, int>, std::string> expected = {
        {{6, 2}, "1"}, {{4, 2}, "2"}, {{1, 2}, "3"}, {{0, 1}, "4"}};
    EXPECT_EQ(in_cells, expected);
    EXPECT_EQ(counts, (std::vector<std::string>{"2", "3", "3"})); // from the top row down
}

} // namespace
