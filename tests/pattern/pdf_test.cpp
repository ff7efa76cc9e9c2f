// The PDF pattern read back with independent tools: qpdf checks the file, poppler lists its
// fonts, extracts its text and renders its pages, which are looked at cell by cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "pattern/fixtures.h"
#include "pattern/pattern.h"
#include "pattern/pdf_reader.h"
#include "support/test_support.h"

namespace {

using pattern_fixtures::two_halves;

// Returns the PDF's bytes. An error is recorded as a test failure with its code and gives an empty
// vector, so the caller goes on to write an empty file rather than stopping here.
std::vector<uint8_t> make(const chart::Chart& c, const pattern::Options& o) {
    auto result = pattern::make_pattern(c, o);
    if (auto* e = std::get_if<pattern::Error>(&result))
        ADD_FAILURE() << "no pattern: error " << static_cast<int>(e->code);
    return std::get_if<std::vector<uint8_t>>(&result) ? std::get<std::vector<uint8_t>>(result)
                                                      : std::vector<uint8_t>{};
}

// Makes the pattern anew at each call and returns the path of the file. The name goes into both
// the directory and the file, which is why tests that write several patterns give each its own
// name.
std::string write_pattern(const std::string& name, const chart::Chart& c,
                          const pattern::Options& o) {
    const std::string path = test_support::make_temp_dir("pattern_" + name) + "/" + name + ".pdf";
    pdf_reader::write_bytes(path, make(c, o));
    return path;
}

// Takes the number from pdfinfo's "Pages:" line. Without such a line the result is -1, which
// matches no real page count and so fails the comparison in the caller.
int page_count(const std::string& pdf) {
    const std::string info = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    std::smatch m;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

TEST(PatternPdf, FileIsSoundWithEveryFontEmbeddedAndTheTitleInItsMetadata) {
    pattern::Options o;
    o.title = "Two halves";
    const std::string pdf = write_pattern("sound", two_halves(), o);
    // The exit status alone is not enough for this test: the message about syntax and stream
    // encoding is looked for as well.
    const auto check = pdf_reader::run("qpdf --check '" + pdf + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos);

    const std::string fonts = pdf_reader::run("pdffonts '" + pdf + "'").output;
    std::istringstream lines(fonts);
    std::string line;
    int listed = 0;
    // pdffonts begins with a line of column names and a line of dashes. Both are read and dropped
    // so that only fonts are counted.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        ++listed;
        // The three "yes" in a row looked for below are the emb, sub and uni columns: embedded, a
        // subset, and with a map back to Unicode. The last is what lets the text of the symbols be
        // extracted.
        EXPECT_NE(line.find("DejaVuSans"), std::string::npos) << line;
        // The "emb" column: every font is embedded.
        EXPECT_TRUE(std::regex_search(line, std::regex("\\s+yes\\s+yes\\s+yes\\s+"))) << line;
    }
    // One font for the text and one for the symbols. A count of zero would also mean that the loop
    // above checked nothing.
    EXPECT_EQ(listed, 2) << fonts;

    const std::string info = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+Two halves"))) << info;
    // The cover, one key page and one chart page, since 30 by 24 stitches fit on a single page.
    EXPECT_EQ(page_count(pdf), 3);
}

TEST(PatternPdf, KeyListsEveryThreadAndItsCountsAddUpToTheChartsStitches) {
    const chart::Chart c = two_halves();
    pattern::Options o;
    o.fabric_count = 14;
    const std::string pdf = write_pattern("key", c, o);
    // The key is page 2, after the cover. The layout mode keeps each table row on one line, which
    // the line-by-line matching below depends on.
    const std::string key = pdf_reader::page_text(pdf, 2, true);
    EXPECT_NE(key.find("2 strands on 14-count fabric"), std::string::npos) << key;

    // Each line: symbol, brand, number, name, strands, stitches, skeins.
    std::map<std::string, long> counts;
    long sum = 0;
    std::istringstream in(key);
    std::string line;
    // The groups are the thread number, the stitches and the skeins. The lone 2 before the
    // stitches is the strands column, and the end anchor makes the last two numbers on the line
    // the ones that are taken.
    const std::regex thread_line("DMC\\s+(\\d+)\\s+.*?\\s2\\s+(\\d+)\\s+(\\d+)\\s*$");
    // Symbol 3 has no thread, so its line shows the screen colour as hex in place of brand, number
    // and name. Its groups are therefore stitches and skeins only.
    const std::regex free_line("#00aaaa\\s+2\\s+(\\d+)\\s+(\\d+)\\s*$");
    const std::regex total_line("Total: 3 colours\\s+(\\d+)");
    // Stays at -1 if no total line is found, so a missing line fails the comparison with the
    // stitch count.
    long total = -1;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, thread_line)) {
            counts[m[1]] = std::stol(m[2]);
            sum += std::stol(m[2]);
            EXPECT_EQ(m[3], "1") << line; // a few hundred stitches: one skein
        } else if (std::regex_search(line, m, free_line)) {
            counts["free"] = std::stol(m[1]);
            sum += std::stol(m[1]);
        } else if (std::regex_search(line, m, total_line)) {
            total = std::stol(m[1]);
        }
    }
    EXPECT_EQ(counts["310"], 15 * 23);
    EXPECT_EQ(counts["666"], 15 * 23 - 12);
    EXPECT_EQ(counts["free"], 12);
    // Counted straight from the chart, where 0 marks an empty stitch: 30 x 24 less the 30 of row 5
    // is 690. The key's lines (345 + 333 + 12) and its printed total must each agree with it.
    const long stitches =
        std::count_if(c.stitches.begin(), c.stitches.end(), [](uint8_t s) { return s != 0; });
    EXPECT_EQ(sum, stitches);
    EXPECT_EQ(total, stitches);
    // One skein of each of the three colours.
    EXPECT_TRUE(std::regex_search(key, std::regex("Total: 3 colours\\s+\\d+\\s+3\\s*\\n"))) << key;

    const std::string cover = pdf_reader::page_text(pdf, 1);
    EXPECT_NE(cover.find("30 stitches × 24 rows"), std::string::npos) << cover;
    // 30 stitches at 10 per inch, and on 14-count fabric.
    EXPECT_NE(cover.find("3.0 × 2.4 in (7.6 × 6.1 cm)"), std::string::npos) << cover;
    // 30 / 14 = 2.14 in and 24 / 14 = 1.71 in, which are 5.44 and 4.35 cm before rounding to one
    // decimal.
    EXPECT_NE(cover.find("2.1 × 1.7 in (5.4 × 4.4 cm)"), std::string::npos) << cover;
    EXPECT_NE(cover.find("Colours: 3"), std::string::npos);
    EXPECT_NE(cover.find("Stitches: " + std::to_string(stitches)), std::string::npos);
}

// The amounts printed are whole skeins, rounded up, so the counts are chosen to land well between
// two whole numbers.
TEST(PatternPdf, SkeinsFollowTheStitchCount) {
    // 6000 stitches at 14 count with two strands: a skein gives about 2500.
    chart::Chart c = pattern_fixtures::empty_chart(100, 60);
    std::fill(c.stitches.begin(), c.stitches.end(), 1);
    c.key[1] = pattern_fixtures::dmc("3865", "Winter White", {249, 247, 241});
    pattern::Options o;
    o.fabric_count = 14;
    const std::string key = pdf_reader::page_text(write_pattern("skeins", c, o), 2, true);
    // 6000 / 2500 is 2.4 skeins, shown as 3. The word boundary at the end keeps the 3 from
    // matching the start of a longer number such as 30.
    EXPECT_TRUE(std::regex_search(key, std::regex("3865\\s+Winter White\\s+2\\s+6000\\s+3\\b"))) << key;
    o.strands = 3; // 3 x 6000 x 19.3 mm / 48 m = 3.6
    const std::string three = pdf_reader::page_text(write_pattern("skeins3", c, o), 2, true);
    // Half as much again as the 2.4 skeins for two strands is about 3.6, so the key asks for 4.
    EXPECT_TRUE(std::regex_search(three, std::regex("Winter White\\s+3\\s+6000\\s+4\\b"))) << three;
}

// The last column for knitters depends on yarn_per_stitch_cm: left at its default the key shows
// each colour's share of the stitches, and once a length is set it shows metres of yarn.
TEST(PatternPdf, YarnAmountsAndSharesForKnitters) {
    const chart::Chart c = two_halves();
    pattern::Options o;
    o.knitting = pattern::Knitting::flat;
    const std::string shares = pdf_reader::page_text(write_pattern("shares", c, o), 2, true);
    // 345 of 690 stitches, 12 of them
    EXPECT_TRUE(std::regex_search(shares, std::regex("310\\s+Black\\s+345\\s+50\\.0%"))) << shares;
    // 12 of 690 stitches are 1.74%, shown with one decimal.
    EXPECT_TRUE(std::regex_search(shares, std::regex("#00aaaa\\s+12\\s+1\\.7%"))) << shares;
    o.yarn_per_stitch_cm = 2.0; // 345 x 2 cm x 1.1 = 7.59 m
    const std::string yarn = pdf_reader::page_text(write_pattern("yarn", c, o), 2, true);
    // The total line gives metres too: 690 x 2 cm is 13.8 m, and the tenth to spare makes 15.18 m.
    EXPECT_TRUE(std::regex_search(yarn, std::regex("310\\s+Black\\s+345\\s+7\\.6\\b"))) << yarn;
    // 690 stitches in all: 15.2 m.
    EXPECT_TRUE(std::regex_search(yarn, std::regex("Total: 3 colours\\s+690\\s+15\\.2\\b")))
        << yarn;
}

// ---- chart pages, rendered ----

constexpr int DPI = 144;

// A rendered chart page together with the plan that says where its grid lies. The plan is in
// points and the raster in pixels, with page.scale between them (2 pixels a point at 144 dpi).
struct Rendered {
    pattern::Plan plan;
    pdf_reader::Raster page;
};

// Renders one chart page. The tile picks the part of the chart, and the pass picks the set of
// pages when the style is both: 0 for colour, 1 for symbols.
Rendered render_chart_page(const std::string& name, const chart::Chart& c,
                           const pattern::Options& o, int tile = 0, int pass = 0) {
    Rendered r;
    r.plan = pattern::plan_pages(c, o);
    const std::string pdf = write_pattern(name, c, o);
    // All tiles of one pass come before the first tile of the next. With a single tile and the
    // first chart page at 3, pass 1 is therefore page 4.
    const int page = r.plan.first_chart_page + pass * static_cast<int>(r.plan.tiles.size()) + tile;
    EXPECT_TRUE(pdf_reader::render(pdf, page, DPI, pdf + ".page", &r.page));
    return r;
}

// A point inside cell (x, y) of a tile, at fractions fx, fy of the cell.
struct Cell_point {
    double x_pt, y_pt;
};
// The cell is given in chart coordinates, and the tile's origin is taken off to get its place on
// the page. Fractions of 0 give the cell's top left corner, so asking for the cell one past the
// last column and row gives the far corner of the grid.
Cell_point in_cell(const pattern::Plan& plan, const pattern::Tile& t, int x, int y, double fx,
                   double fy) {
    return {plan.grid_left_pt + (x - t.x0 + fx) * plan.cell.width,
            plan.grid_top_pt + (y - t.y0 + fy) * plan.cell.height};
}

// Packs the colour as 0xRRGGBB, the same layout that Raster::at returns, so the two can be
// compared directly.
uint32_t rgb_of(chart::Rgb c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

TEST(PatternPdf, CellsShowTheirColoursWhereTheChartHasThem) {
    const chart::Chart c = two_halves();
    const Rendered r = render_chart_page("colours", c, pattern::Options{});
    // The whole chart fits on one page, so the first tile holds every cell looked at here.
    const pattern::Tile& t = r.plan.tiles[0];
    struct Case {
        int x, y;
        uint32_t rgb;
    } cases[] = {
        {0, 0, 0x000000},  {14, 23, 0x000000}, {15, 0, 0xE31D42}, {29, 23, 0xE31D42},
        {20, 2, 0x00AAAA}, {23, 4, 0x00AAAA},  {10, 5, 0xFFFFFF}, {24, 4, 0xE31D42},
    };
    // The cells are chosen at the edges of the areas: both sides of the boundary between columns
    // 14 and 15, opposite corners of the block, the cell just right of it, and one in the empty
    // row.
    for (const Case& k : cases) {
        // Near a corner, clear of the symbol and the lines.
        const Cell_point p = in_cell(r.plan, t, k.x, k.y, 0.18, 0.18);
        EXPECT_EQ(r.page.at(p.x_pt, p.y_pt), k.rgb) << k.x << "," << k.y;
    }
    // Ties the literal used above to the fixture's key: 227, 29, 66 is E3, 1D, 42 in hex.
    EXPECT_EQ(rgb_of(c.key[2]->rgb), 0xE31D42u);
}

// Dark pixels in the inner part of a cell, and their centre.
struct Ink {
    int count = 0;
    double cx = 0, cy = 0;
};
// Looks only at the middle 80% of the cell each way, so that the grid lines on its edges are not
// taken for ink. It reads the first tile, so the cell must be on the first chart page. The centre
// is returned in points, ready to compare with in_cell.
Ink ink_in_cell(const Rendered& r, int x, int y) {
    const pattern::Tile& t = r.plan.tiles[0];
    const Cell_point a = in_cell(r.plan, t, x, y, 0.1, 0.1);
    const Cell_point b = in_cell(r.plan, t, x, y, 0.9, 0.9);
    Ink ink;
    for (int py = int(a.y_pt * r.page.scale); py < int(b.y_pt * r.page.scale); ++py)
        for (int px = int(a.x_pt * r.page.scale); px < int(b.x_pt * r.page.scale); ++px)
            if (r.page.grey_px(px, py) < 128) {
                ++ink.count;
                ink.cx += px / r.page.scale;
                ink.cy += py / r.page.scale;
            }
    // The sums become means only when there was ink. An empty cell keeps its centre at 0, 0 and
    // has to be recognised by its count.
    if (ink.count) ink.cx /= ink.count, ink.cy /= ink.count;
    return ink;
}

TEST(PatternPdf, SymbolPagesShowEachSymbolInTheMiddleOfItsCellAndNothingInEmptyCells) {
    const chart::Chart c = two_halves();
    pattern::Options o;
    // With this style the cells have no colour behind the symbol, so every dark pixel in a cell's
    // middle belongs to the symbol.
    o.style = pattern::Style::symbols;
    const Rendered r = render_chart_page("symbols", c, o);
    const pattern::Tile& t = r.plan.tiles[0];
    // These cells cover all three symbols, the first and last cells of the chart and both sides of
    // the boundary between the halves.
    for (const auto& [x, y] : {std::pair{0, 0}, {14, 10}, {15, 0}, {21, 3}, {29, 23}}) {
        const Ink ink = ink_in_cell(r, x, y);
        EXPECT_GT(ink.count, 3) << x << "," << y;
        const Cell_point centre = in_cell(r.plan, t, x, y, 0.5, 0.5);
        // A glyph's ink is seldom balanced about its own middle, so its centre may lie up to a
        // fifth of a cell from the cell's centre.
        EXPECT_NEAR(ink.cx, centre.x_pt, 0.2 * r.plan.cell.width) << x << "," << y;
        EXPECT_NEAR(ink.cy, centre.y_pt, 0.2 * r.plan.cell.height) << x << "," << y;
    }
    // Row 5 is empty, and the page is white where the colour pages are black.
    EXPECT_EQ(ink_in_cell(r, 3, 5).count, 0);
    const Cell_point corner = in_cell(r.plan, t, 0, 0, 0.18, 0.18);
    EXPECT_EQ(r.page.at(corner.x_pt, corner.y_pt), 0xFFFFFFu);
}

// How dark a grid line is where it crosses the empty row 5: the sum of darkness of the
// pixels about it.
int line_darkness(const Rendered& r, int boundary) {
    const pattern::Tile& t = r.plan.tiles[0];
    const Cell_point p = in_cell(r.plan, t, boundary, 5, 0, 0.5);
    const int x = static_cast<int>(p.x_pt * r.page.scale),
              y = static_cast<int>(p.y_pt * r.page.scale);
    int dark = 0;
    for (int dx = -4; dx <= 4; ++dx)
        dark += 255 - r.page.grey_px(x + dx, y);
    return dark;
}

TEST(PatternPdf, BoldLineEveryNStitchesFromTheChartsGridLineSettings) {
    // Two different spacings show that the bold lines follow the chart's own setting and are not
    // fixed at every tenth stitch.
    for (const int n : {10, 4}) {
        chart::Chart c = two_halves();
        c.lines.across = n;
        pattern::Options o;
        o.style = pattern::Style::symbols;
        const Rendered r = render_chart_page("bold" + std::to_string(n), c, o);
        // Both start at the far end of what a sum can be: nine pixels give at most 9 x 255 = 2295,
        // far below 1 << 30.
        int thinnest_bold = 1 << 30, boldest_thin = 0;
        // Only inner lines are compared. The outer edges of the grid, at 0 and at the chart's
        // width, are left out.
        for (int b = 1; b < c.width; ++b) {
            const int d = line_darkness(r, b);
            EXPECT_GT(d, 0) << "no line at " << b;
            if (b % n == 0)
                thinnest_bold = std::min(thinnest_bold, d);
            else
                boldest_thin = std::max(boldest_thin, d);
        }
        // Even the faintest bold line must be more than twice as dark as the darkest thin one, so
        // the two kinds cannot overlap at any position.
        EXPECT_GT(thinnest_bold, 2 * boldest_thin) << "n = " << n;
    }
}

TEST(PatternPdf, CrossStitchNumbersStandAtEveryBoldLineAlongTheTopAndLeft) {
    const chart::Chart c = two_halves();
    const pattern::Options o;
    const pattern::Plan plan = pattern::plan_pages(c, o);
    const std::string pdf = write_pattern("numbers", c, o);
    const auto words = pdf_reader::page_words(pdf, plan.first_chart_page);
    std::vector<std::string> top, left;
    for (const auto& w : words) {
        // A number belongs to the top edge if its box ends above the grid and starts within 30
        // points of it, which leaves out text higher up the page such as the header.
        if (w.y1 <= plan.grid_top_pt && w.y0 > plan.grid_top_pt - 30) top.push_back(w.text);
        if (w.x1 <= plan.grid_left_pt && w.y0 >= plan.grid_top_pt) left.push_back(w.text);
    }
    // The 30 stands on the right edge of the grid. The chart has 24 rows, so the left side stops
    // at 20: the last row gets no number of its own.
    EXPECT_EQ(top, (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(left, (std::vector<std::string>{"10", "20"}));
    // The label of column 20 stands on the line after 20 stitches.
    for (const auto& w : words)
        if (w.text == "20" && w.y1 <= plan.grid_top_pt) {
            EXPECT_NEAR((w.x0 + w.x1) / 2, plan.grid_left_pt + 20 * plan.cell.width, 2.0);
        }
    const std::string text = pdf_reader::page_text(pdf, plan.first_chart_page);
    EXPECT_NE(text.find("Stitches 1–30 of 30, rows 1–24 of 24"), std::string::npos) << text;
    EXPECT_NE(text.find("page 3 of 3"), std::string::npos);
}

// The positions of the dark vertical and horizontal lines along one scan line.
std::vector<int> line_positions(const pdf_reader::Raster& page, int fixed, bool vertical, int from,
                                int to) {
    std::vector<int> at;
    bool in_line = false;
    for (int v = from; v < to; ++v) {
        // The limit below is 200 rather than the 128 used for symbols, so thin lines that
        // smoothing has turned light grey are still found.
        const int grey = vertical ? page.grey_px(v, fixed) : page.grey_px(fixed, v);
        const bool dark = grey < 200;
        if (dark && !in_line) at.push_back(v);
        in_line = dark;
    }
    return at;
}

TEST(PatternPdf, KnittingChartAtItsGaugeHasCellsThirtyToTwentyTwoAndRowsNumberedFromTheBottom) {
    chart::Chart c = pattern_fixtures::empty_chart(20, 12);
    // 22 stitches and 30 rows over the same length: a stitch is wider than it is high, by 30 / 22
    // = 1.36.
    c.gauge = {22, 30};
    // One stitch has to be set, because a chart without any gives an error instead of a pattern.
    c.at(0, 0) = 1; // the rest stays empty, so the lines show clearly
    pattern::Options o;
    o.knitting = pattern::Knitting::flat;
    const Rendered r = render_chart_page("knit", c, o);
    // Measure the drawn grid: the spacing of vertical lines over that of horizontal ones.
    const pattern::Tile& t = r.plan.tiles[0];
    // The scan lines pass through the middle of cell (10, 6), clear of the grid lines that run
    // alongside them and of the one stitch at (0, 0).
    const Cell_point mid = in_cell(r.plan, t, 10, 6, 0.5, 0.5);
    const int y = int(mid.y_pt * r.page.scale), x = int(mid.x_pt * r.page.scale);
    const Cell_point tl = in_cell(r.plan, t, 0, 0, 0, 0), br = in_cell(r.plan, t, 20, 12, 0, 0);
    // The range starts 3 pixels before the grid and ends a little after it, so that the outermost
    // lines are inside the scan.
    const auto across = line_positions(r.page, y, true, int(tl.x_pt * r.page.scale) - 3,
                                       int(br.x_pt * r.page.scale) + 4);
    const auto down = line_positions(r.page, x, false, int(tl.y_pt * r.page.scale) - 3,
                                     int(br.y_pt * r.page.scale) + 4);
    // 20 columns have 21 lines and 12 rows have 13. The test stops here on any other number, since
    // the spacings below divide by the columns and rows.
    ASSERT_EQ(across.size(), 21u);
    ASSERT_EQ(down.size(), 13u);
    // Measured over the whole grid and divided, so that the rounding of a line to whole pixels is
    // spread over all the cells.
    const double width = double(across.back() - across.front()) / 20;
    const double height = double(down.back() - down.front()) / 12;
    EXPECT_NEAR(width / height, 30.0 / 22.0, 0.03);

    // Flat knitting: row 1 is the bottom row, odd rows at the right, even at the left.
    const std::string pdf = write_pattern("knit_words", c, o);
    const auto words = pdf_reader::page_words(pdf, r.plan.first_chart_page);
    const double grid_right = r.plan.grid_left_pt + 20 * r.plan.cell.width;
    int rows_seen = 0;
    for (int row = 1; row <= 12; ++row) {
        // Row numbers run upwards while page coordinates run down: row 1 has its centre 11.5 cells
        // below the top of the grid, row 12 only half a cell.
        const double centre_y = r.plan.grid_top_pt + (12 - row + 0.5) * r.plan.cell.height;
        bool found = false;
        for (const auto& w : words) {
            if (w.text != std::to_string(row)) continue;
            // The same number can also stand under the grid as a stitch number, so a word counts
            // for a row only if it is level with that row.
            if (std::abs((w.y0 + w.y1) / 2 - centre_y) > r.plan.cell.height / 2) continue;
            // The side is part of the check: an odd number at the left or an even one at the right
            // leaves the row not found.
            if (row % 2 == 1 && w.x0 >= grid_right) found = true;
            if (row % 2 == 0 && w.x1 <= r.plan.grid_left_pt) found = true;
        }
        EXPECT_TRUE(found) << "row " << row;
        rows_seen += found;
    }
    EXPECT_EQ(rows_seen, 12);
    // Stitches are counted from the right: the bold line 10 stitches in stands at the middle.
    for (const auto& w : words)
        if (w.text == "10" && w.y0 > r.plan.grid_top_pt + 12 * r.plan.cell.height) {
            EXPECT_NEAR((w.x0 + w.x1) / 2, r.plan.grid_left_pt + 10 * r.plan.cell.width, 2.0);
        }
}

// In the round every row is worked in the same direction, so unlike flat knitting the numbers do
// not change sides.
TEST(PatternPdf, RoundKnittingNumbersEveryRowAtTheRight) {
    chart::Chart c = pattern_fixtures::empty_chart(20, 6);
    c.at(3, 3) = 2;
    pattern::Options o;
    o.knitting = pattern::Knitting::round;
    const pattern::Plan plan = pattern::plan_pages(c, o);
    const auto words = pdf_reader::page_words(write_pattern("round", c, o), plan.first_chart_page);
    const double grid_right = plan.grid_left_pt + 20 * plan.cell.width;
    // Any word to the right of the grid and below its top is converted to a number, so other text
    // in that margin makes the conversion throw and the test fail.
    std::vector<long> right;
    for (const auto& w : words)
        if (w.x0 >= grid_right && w.y0 >= plan.grid_top_pt) right.push_back(std::stol(w.text));
    // The words come from the top of the page down, so the list starts with the highest row and
    // ends with row 1 at the bottom.
    EXPECT_EQ(right, (std::vector<long>{6, 5, 4, 3, 2, 1}));
}

TEST(PatternPdf, PagesOfABigChartRepeatTheirNeighboursLastColumnsShaded) {
    chart::Chart c = pattern_fixtures::empty_chart(150, 100);
    // Only the first and last columns have stitches. The columns that two neighbouring pages share
    // are empty, so any grey seen in them is the shading itself.
    for (int y = 0; y < c.height; ++y)
        c.at(0, y) = c.at(149, y) = 1;
    pattern::Options o;
    // Both pages come from the same chart and options, so their plans are alike and the first
    // one's tiles serve for both below.
    const Rendered second = render_chart_page("shade", c, o, 1);
    const Rendered first = render_chart_page("shade_first", c, o, 0);
    const pattern::Tile& t0 = first.plan.tiles[0];
    const pattern::Tile& t1 = first.plan.tiles[1];
    // A tile's x1 is one past its last column, so starting at x1 - 2 repeats exactly the last two
    // columns of the page before.
    ASSERT_EQ(t1.x0, t0.x1 - 2);
    // An empty stitch of the repeated columns: white on its own page, grey on the next.
    for (const int x : {t1.x0, t1.x0 + 1}) {
        const Cell_point own = in_cell(first.plan, t0, x, 10, 0.5, 0.5);
        const Cell_point again = in_cell(first.plan, t1, x, 10, 0.5, 0.5);
        EXPECT_EQ(first.page.at(own.x_pt, own.y_pt), 0xFFFFFFu);
        const uint32_t shaded = second.page.at(again.x_pt, again.y_pt);
        EXPECT_LT(shaded & 255, 0xE0u) << std::hex << shaded;
        // Red equal to blue, together with the darker value above, tells a grey shade from a
        // coloured cell.
        EXPECT_EQ((shaded >> 16) & 255, shaded & 255); // grey
    }
    // The third column is the first one new to this page and must be unshaded, so the shading is
    // exactly two columns wide.
    const Cell_point fresh = in_cell(first.plan, t1, t1.x0 + 2, 10, 0.5, 0.5);
    EXPECT_EQ(second.page.at(fresh.x_pt, fresh.y_pt), 0xFFFFFFu);
    const std::string text =
        pdf_reader::page_text(write_pattern("shade_text", c, o), first.plan.first_chart_page + 1);
    // The header counts from 1 and includes both ends. The first stitch is therefore x0 + 1, while
    // x1, being one past the last column counted from 0, is already the last stitch's number.
    EXPECT_NE(text.find("Stitches " + std::to_string(t1.x0 + 1) + "–" + std::to_string(t1.x1)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Shaded"), std::string::npos);
}

// The ranges of stitches (or rows) that the chart pages' headers name, each once.
struct Span {
    int first, last;
    // Sorting looks at the first line only, while equality compares both ends. Two pages that
    // start alike but end differently therefore stay separate entries and fail the overlap check.
    bool operator<(const Span& o) const { return first < o.first; }
    bool operator==(const Span& o) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Span& s) {
        return out << s.first << "–" << s.last;
    }
};

// Checks that the spans cover 1..n with the two-line overlap, differ in size by at most
// one, fit the page, and are as few as will hold n lines.
void expect_even_cover(std::vector<Span> spans, int n, int per_page, const std::string& what) {
    std::sort(spans.begin(), spans.end());
    // Nothing below works without a first span. This ends only the helper, and the calling test
    // goes on with its next check.
    ASSERT_FALSE(spans.empty()) << what;
    EXPECT_EQ(spans.front().first, 1) << what;
    EXPECT_EQ(spans.back().last, n) << what;
    int smallest = n, largest = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const int size = spans[i].last - spans[i].first + 1;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
        if (i > 0) {
            EXPECT_EQ(spans[i].first, spans[i - 1].last - 1) << what << " page " << i;
        }
    }
    EXPECT_LE(largest - smallest, 1) << what;
    EXPECT_LE(largest, per_page) << what;
    // One page fewer could not hold the chart.
    const int k = static_cast<int>(spans.size());
    if (k > 1) {
        // Pages that overlap by two lines lose two at every join, so k - 1 pages hold (k - 1) x
        // per_page - 2 x (k - 2) lines. For 120 stitches at 56 a page, two pages hold 112 - 2 =
        // 110, so three are needed.
        EXPECT_LT((k - 1) * per_page - 2 * (k - 2), n) << what;
    }
}

TEST(PatternPdf, ChartPagesShareTheStitchesAndRowsEvenlyWithTwoLinesOverlapping) {
    struct Case {
        int width, height;
        pattern::Paper paper;
        double cell_mm;
        chart::Gauge gauge;
        pattern::Knitting knitting;
        // Left empty in a case, these skip the exact comparison and only the general rules are
        // checked. Where they are given, 120 stitches plus 2 for each of two joins make 124 lines
        // to share among three pages: 42, 41 and 41. The cases with 57 by 81 and 56 by 80 lie on
        // either side of what one page holds.
        std::vector<Span> stitches, rows; // when known by heart
    };
    using enum pattern::Paper;
    using enum pattern::Knitting;
    // 56 columns and 80 rows a page at 3 mm on A4: once 56 + 56 + 8 and 80 + 80 + 4.
    // clang-format off
    const Case cases[] = {
        {120, 160, a4, 3, {10, 10}, none, {{1, 42}, {41, 81}, {80, 120}}, {{1, 55}, {54, 108}, {107, 160}}},
        {57, 81, a4, 3, {10, 10}, none, {{1, 30}, {29, 57}}, {{1, 42}, {41, 81}}},
        {56, 80, a4, 3, {10, 10}, none, {{1, 56}}, {{1, 80}}},
        {110, 158, a4, 3, {10, 10}, none, {{1, 56}, {55, 110}}, {{1, 80}, {79, 158}}},
        {640, 480, letter, 2, {14, 14}, none, {}, {}},
        {150, 100, letter, 3, {22, 30}, flat, {}, {}},
        {333, 17, a4, 2.5, {18, 14}, round, {}, {}},
    };
    // clang-format on
    const std::regex header("Stitches (\\d+)–(\\d+) of (\\d+), rows (\\d+)–(\\d+) of (\\d+)");
    for (const Case& k : cases) {
        const std::string what = std::to_string(k.width) + "x" + std::to_string(k.height);
        chart::Chart c = pattern_fixtures::empty_chart(k.width, k.height);
        c.gauge = k.gauge;
        // A single stitch is enough: the pages cover the whole width and height of the chart,
        // including its empty parts.
        c.at(0, 0) = 1;
        pattern::Options o;
        o.paper = k.paper;
        o.cell_mm = k.cell_mm;
        o.knitting = k.knitting;
        const pattern::Plan plan = pattern::plan_pages(c, o);
        const std::string pdf = write_pattern("even_" + what, c, o);
        // Reads all pages at once, so the headers found below are those of the whole document.
        const std::string text = pdf_reader::page_text(pdf);
        // A chart of several columns and rows of pages repeats each range on several of them, so a
        // range is added only the first time it is seen.
        std::vector<Span> stitches, rows;
        std::set<std::pair<int, int>> pages; // (first stitch, first row) of each page
        int chart_pages = 0;
        for (auto m = std::sregex_iterator(text.begin(), text.end(), header);
             m != std::sregex_iterator(); ++m, ++chart_pages) {
            EXPECT_EQ(std::stoi((*m)[3]), k.width) << what;
            EXPECT_EQ(std::stoi((*m)[6]), k.height) << what;
            const Span s{std::stoi((*m)[1]), std::stoi((*m)[2])};
            const Span r{std::stoi((*m)[4]), std::stoi((*m)[5])};
            if (std::find(stitches.begin(), stitches.end(), s) == stitches.end())
                stitches.push_back(s);
            if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
            // The first stitch and first row together identify a page's part of the chart, and the
            // set drops a part that was printed twice.
            pages.insert({s.first, r.first});
        }
        // Every page a different part of the chart, the parts a grid of columns by rows.
        EXPECT_EQ(chart_pages, plan.total_pages - 1 - plan.key_pages) << what;
        // Every range of stitches must occur with every range of rows. A missing page makes the
        // set smaller than the product.
        EXPECT_EQ(pages.size(), stitches.size() * rows.size()) << what;
        // The set holds each part once while chart_pages counts every header, so they differ if
        // two pages show the same part.
        EXPECT_EQ(static_cast<int>(pages.size()), chart_pages) << what;
        expect_even_cover(stitches, k.width, plan.columns_per_page, what + " stitches");
        expect_even_cover(rows, k.height, plan.rows_per_page, what + " rows");
        if (!k.stitches.empty()) {
            // The expected ranges hold only for this page capacity. If the margins or the cell
            // size changed it, these two lines would tell that from an error in the sharing.
            EXPECT_EQ(plan.columns_per_page, 56);
            EXPECT_EQ(plan.rows_per_page, 80);
            std::sort(stitches.begin(), stitches.end());
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(stitches, k.stitches) << what;
            EXPECT_EQ(rows, k.rows) << what;
        }
    }
}

TEST(PatternPdf, BothStylesGiveColourPagesThenSymbolPages) {
    const chart::Chart c = two_halves();
    pattern::Options o;
    o.style = pattern::Style::both;
    // The tile is the same in both calls and only the pass differs, so the same point of the chart
    // is compared on the two pages.
    const Rendered colour = render_chart_page("both", c, o, 0, 0);
    const Rendered symbols = render_chart_page("both2", c, o, 0, 1);
    const Cell_point p = in_cell(colour.plan, colour.plan.tiles[0], 16, 0, 0.18, 0.18);
    EXPECT_EQ(colour.page.at(p.x_pt, p.y_pt), 0xE31D42u);
    EXPECT_EQ(symbols.page.at(p.x_pt, p.y_pt), 0xFFFFFFu);
    // The cover, the key, one colour page and one symbol page.
    EXPECT_EQ(page_count(write_pattern("both3", c, o)), 4);
}

// Pixels of a cell's middle whose grey level passes the test: the ink of its symbol.
int ink_pixels(const Rendered& r, int x, int y, bool (*ink)(int grey)) {
    const pattern::Tile& t = r.plan.tiles[0];
    const Cell_point a = in_cell(r.plan, t, x, y, 0.2, 0.2), b = in_cell(r.plan, t, x, y, 0.8, 0.8);
    int n = 0;
    for (int py = static_cast<int>(a.y_pt * r.page.scale); py < b.y_pt * r.page.scale; ++py)
        for (int px = static_cast<int>(a.x_pt * r.page.scale); px < b.x_pt * r.page.scale; ++px)
            n += ink(r.page.grey_px(px, py)) ? 1 : 0;
    return n;
}

TEST(PatternPdf, BothStylesInkEachSymbolForItsPage) {
    const chart::Chart c = two_halves();
    pattern::Options o;
    o.style = pattern::Style::both;
    const Rendered colour = render_chart_page("ink", c, o, 0, 0);
    const Rendered symbols = render_chart_page("ink2", c, o, 0, 1);
    // The two limits leave a wide gap, so the smoothed edges of a glyph count as neither light nor
    // dark.
    const auto light = [](int grey) { return grey > 200; };
    const auto dark = [](int grey) { return grey < 60; };
    // A black thread's symbol is white on the colour page and black on the symbol page; a
    // light one's is black on both.
    EXPECT_GT(ink_pixels(colour, 3, 8, light), 3);
    EXPECT_GT(ink_pixels(symbols, 3, 8, dark), 3);
    // Cell (21, 3) is in the block coloured 00AAAA, whose grey level is (0 + 170 + 170) / 3 = 113.
    // The background is therefore neither light nor dark by the limits above, and on both pages
    // the dark pixels are the symbol's own.
    EXPECT_GT(ink_pixels(symbols, 21, 3, dark), 3);
    EXPECT_GT(ink_pixels(colour, 21, 3, dark), 3);
}

TEST(PatternPdf, TextOnEveryPageSaysWhichPageItIs) {
    chart::Chart c = pattern_fixtures::empty_chart(150, 100);
    // One stitch keeps the chart from being refused as empty, while its size still spreads it over
    // several pages.
    c.at(5, 5) = 7;
    pattern::Options o;
    o.title = "Big one";
    o.paper = pattern::Paper::letter;
    const pattern::Plan plan = pattern::plan_pages(c, o);
    const std::string pdf = write_pattern("every", c, o);
    // Checked before the loop, so that every page asked for below exists and the total in the
    // footers is the real one.
    ASSERT_EQ(page_count(pdf), plan.total_pages);
    for (int page = 1; page <= plan.total_pages; ++page) {
        const std::string text = pdf_reader::page_text(pdf, page);
        EXPECT_NE(text.find("Big one"), std::string::npos) << page;
        EXPECT_NE(
            text.find("page " + std::to_string(page) + " of " + std::to_string(plan.total_pages)),
            std::string::npos)
            << page;
    }
    const std::string size = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    // Letter paper is 8.5 by 11 inches, at 72 points to the inch.
    EXPECT_NE(size.find("612 x 792 pts (letter)"), std::string::npos) << size;
}

TEST(PatternPdf, BrokenTextInTitleOrKeyIsReplacedAndTheRestDrawn) {
    chart::Chart c = two_halves();
    // The byte ff can never occur in UTF-8, and c3 starts a two-byte character that the end of the
    // string cuts off. The literal is split because the "a" of "ack" would otherwise be read as
    // another hex digit of the escape.
    c.key[1]->name = "Bl\xff"
                     "ack\xc3";
    pattern::Options o;
    // The first escape pair is a well-formed é that must survive. The bytes e2 82 begin a
    // three-byte character whose last byte is missing.
    o.title = "Caf\xc3\xa9 \xe2\x82 chart\n";
    const std::string pdf = write_pattern("broken", c, o);
    EXPECT_EQ(pdf_reader::run("qpdf --check '" + pdf + "'").status, 0);
    const std::string info = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    // One question mark stands for each byte that could not be used, so the cut-off character
    // gives two.
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+Café \\?\\? chart"))) << info;
    const std::string key = pdf_reader::page_text(pdf, 2, true);
    EXPECT_NE(key.find("Bl?ack?"), std::string::npos) << key;
    // A broken name must not affect the other lines of the key.
    EXPECT_NE(key.find("Bright Red"), std::string::npos) << key;
}

TEST(PatternPdf, NoncharactersInTitleOrKeyAreReplacedAndTheRestDrawn) {
    // U+FFFF and U+FDD0 are well-formed UTF-8 that cairo will not take: a title with one
    // left the whole document in error.
    chart::Chart c = two_halves();
    // These three bytes are U+FDD0. The replacement goes byte by byte here as well, so the one
    // character becomes three question marks in the key.
    c.key[1]->name = "Bl\xef\xb7\x90"
                     "ack";
    pattern::Options o;
    o.title = "Rose \xef\xbf\xbf chart";
    const std::string pdf = write_pattern("nonchar", c, o);
    // The file must be complete and readable, not merely written: one refused character would
    // otherwise spoil every page after it.
    EXPECT_EQ(pdf_reader::run("qpdf --check '" + pdf + "'").status, 0);
    const std::string info = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+Rose \\?\\?\\? chart"))) << info;
    const std::string key = pdf_reader::page_text(pdf, 2, true);
    EXPECT_NE(key.find("Bl???ack"), std::string::npos) << key;
}

TEST(PatternPdf, EmptyChartsAndBadOptionsMakeNoPattern) {
    // A chart that has a size but only empty stitches and a default Chart without any assigned
    // stitches both lead to the same error.
    const auto empty = pattern::make_pattern(pattern_fixtures::empty_chart(10, 10), {});
    ASSERT_TRUE(std::holds_alternative<pattern::Error>(empty));
    EXPECT_EQ(std::get<pattern::Error>(empty).code, pattern::Error_code::no_stitches);
    const auto nothing = pattern::make_pattern(chart::Chart{}, {});
    ASSERT_TRUE(std::holds_alternative<pattern::Error>(nothing));
    EXPECT_EQ(std::get<pattern::Error>(nothing).code, pattern::Error_code::no_stitches);
    pattern::Options o;
    // Below the least cell size of 2 mm. The chart itself has stitches, so the error can only come
    // from the option.
    o.cell_mm = 1.5;
    const auto small = pattern::make_pattern(two_halves(), o);
    ASSERT_TRUE(std::holds_alternative<pattern::Error>(small));
    EXPECT_EQ(std::get<pattern::Error>(small).code, pattern::Error_code::option_out_of_range);
    EXPECT_EQ(std::get<pattern::Error>(small).option, pattern::Option::cell_mm);
}

TEST(PatternPdf, ProgressCountsEveryPage) {
    std::vector<int> seen;
    int total = 0;
    // The callback gets the number of pages finished and the number of all pages, cover and key
    // included.
    const auto result = pattern::make_pattern(two_halves(), {}, [&](int done, int all) {
        seen.push_back(done);
        total = all;
    });
    ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(result));
    // Called once for each page, in order, starting at 1 and ending at the total, so a progress
    // bar built on it reaches its end.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(total, 3);
}

TEST(PatternPdf, SameChartSameBytesApartFromTheDate) {
    // A pure function of its inputs: two runs differ at most in the creation date.
    const auto a = make(two_halves(), {}), b = make(two_halves(), {});
    // Equal lengths are needed before comparing byte by byte: the loop indexes both by the size of
    // the first, and a shift would make nearly everything after it differ.
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i];
    // Leaves room for the characters of a creation date, but not for a change in the pages'
    // contents.
    EXPECT_LT(differing, 40u);
}

} // namespace
