// The pattern as a stitcher and a pattern app read it: the whole chart rebuilt from the
// PDF's text (each symbol one glyph inside its cell), the key as a table in its order, the
// cover's facts, and the bold lines, page edges and repeated rows measured on rendered
// pages over black, white and grey threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>

#include "chart/symbols.h"
#include "pattern/fixtures.h"
#include "pattern/pattern.h"
#include "pattern/pdf_reader.h"
#include "support/test_support.h"

namespace {

std::string write_pattern(const std::string& name, const chart::Chart& c,
                          const pattern::Options& o) {
    auto made = pattern::make_pattern(c, o);
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&made);
    EXPECT_NE(bytes, nullptr) << name;
    const std::string path = test_support::make_temp_dir("reading_" + name) + "/" + name + ".pdf";
    pdf_reader::write_bytes(path, bytes ? *bytes : std::vector<uint8_t>{});
    return path;
}

// pdftotext's words are XML text.
std::string unescaped(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"},
        {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::strlen(to))
            s.replace(at, std::strlen(from), to);
    return s;
}

// ---- the chart from the text ----

struct Rebuilt {
    std::vector<std::string> cells; // width * height, "" where no glyph was found
    long glyphs = 0;                // symbols read, counting the repeated cells again
    std::vector<std::string> faults;
};

// Reads every chart page of the PDF as a pattern app would: each word inside the grid is
// one cell's symbol, and its box must lie inside that cell.
Rebuilt rebuild(const std::string& pdf, const chart::Chart& c, const pattern::Options& o) {
    const pattern::Plan plan = pattern::plan_pages(c, o);
    Rebuilt r;
    r.cells.assign(static_cast<size_t>(c.width) * c.height, "");
    std::vector<bool> seen(r.cells.size(), false);
    const double cw = plan.cell.width, ch = plan.cell.height;
    const double slack = 0.01; // points: pdftotext prints six decimals
    for (int pass = 0; pass < plan.chart_passes; ++pass)
        for (size_t i = 0; i < plan.tiles.size(); ++i) {
            const pattern::Tile& t = plan.tiles[i];
            const int page = plan.first_chart_page + pass * static_cast<int>(plan.tiles.size()) +
                             static_cast<int>(i);
            const double left = plan.grid_left_pt, top = plan.grid_top_pt;
            const double right = left + (t.x1 - t.x0) * cw, bottom = top + (t.y1 - t.y0) * ch;
            std::vector<bool> taken(static_cast<size_t>(t.x1 - t.x0) * (t.y1 - t.y0), false);
            for (const pdf_reader::Word& w : pdf_reader::page_words(pdf, page)) {
                const double mx = (w.x0 + w.x1) / 2, my = (w.y0 + w.y1) / 2;
                if (mx < left || mx > right || my < top || my > bottom) continue;
                const int col = static_cast<int>((mx - left) / cw);
                const int row = static_cast<int>((my - top) / ch);
                const std::string where = "page " + std::to_string(page) + " cell " +
                                          std::to_string(t.x0 + col) + "," +
                                          std::to_string(t.y0 + row);
                const double cx0 = left + col * cw, cy0 = top + row * ch;
                if (w.x0 < cx0 - slack || w.x1 > cx0 + cw + slack || w.y0 < cy0 - slack ||
                    w.y1 > cy0 + ch + slack)
                    r.faults.push_back(where + ": '" + w.text + "' reaches outside its cell");
                const size_t k = static_cast<size_t>(row) * (t.x1 - t.x0) + col;
                if (taken[k]) r.faults.push_back(where + ": a second glyph");
                taken[k] = true;
                ++r.glyphs;
                const size_t at = static_cast<size_t>(t.y0 + row) * c.width + t.x0 + col;
                const std::string text = unescaped(w.text);
                if (seen[at] && r.cells[at] != text)
                    r.faults.push_back(where + ": '" + text + "' where another page has '" +
                                       r.cells[at] + "'");
                seen[at] = true;
                r.cells[at] = text;
            }
        }
    return r;
}

// Every symbol the program has, row by row, with gaps of empty stitches between them.
chart::Chart every_symbol() {
    chart::Chart c = pattern_fixtures::empty_chart(33, 24);
    int k = 1;
    for (int y = 0; y < c.height && k <= chart::SYMBOLS; ++y)
        for (int x = 0; x < c.width && k <= chart::SYMBOLS; ++x)
            if ((x + y) % 3 != 0) c.at(x, y) = static_cast<uint8_t>(k++);
    return c;
}

// A chart of many pages: a diagonal pattern of twelve symbols, some cells left empty.
chart::Chart big_chart(int w, int h, chart::Gauge gauge) {
    chart::Chart c = pattern_fixtures::empty_chart(w, h);
    c.gauge = gauge;
    const int symbols[] = {56, 47, 11, 222, 15, 60, 29, 3, 10, 39, 230, 35};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 3) % 11 != 0)
                c.at(x, y) = static_cast<uint8_t>(symbols[(x / 3 + y / 2) % 12]);
    c.key[56] = pattern_fixtures::dmc("310", "Black", {0, 0, 0});
    c.key[47] = pattern_fixtures::dmc("B5200", "Snow White", {255, 255, 255});
    return c;
}

TEST(Reading, EveryChartIsRebuiltFromTheTextCellForCellAcrossPagesAndOverlaps) {
    struct Case {
        const char* what;
        chart::Chart chart;
        void (*set)(pattern::Options&);
    };
    const Case cases[] = {
        {"two_halves", pattern_fixtures::two_halves(), [](pattern::Options&) {}},
        {"every_symbol", every_symbol(), [](pattern::Options&) {}},
        {"every_symbol_small_cells", every_symbol(), [](pattern::Options& o) { o.cell_mm = 2; }},
        {"big_both_styles", big_chart(150, 170, {10, 10}),
         [](pattern::Options& o) { o.style = pattern::Style::both; }},
        {"narrow_cells_letter", big_chart(130, 90, {18, 14}),
         [](pattern::Options& o) { o.paper = pattern::Paper::letter, o.cell_mm = 2.5; }},
        {"knitting_wide_cells", big_chart(90, 120, {22, 30}),
         [](pattern::Options& o) { o.knitting = pattern::Knitting::flat, o.cell_mm = 4; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pattern::Options o;
        k.set(o);
        const std::string pdf = write_pattern(k.what, k.chart, o);
        const Rebuilt r = rebuild(pdf, k.chart, o);
        for (size_t i = 0; i < std::min<size_t>(r.faults.size(), 10); ++i)
            ADD_FAILURE() << r.faults[i];
        long same = 0, cells = 0;
        for (int y = 0; y < k.chart.height; ++y)
            for (int x = 0; x < k.chart.width; ++x) {
                const uint8_t s = k.chart.at(x, y);
                const std::string want = s == 0 ? "" : chart::symbol_utf8(s);
                const std::string& got = r.cells[static_cast<size_t>(y) * k.chart.width + x];
                ++cells;
                if (got == want)
                    ++same;
                else if (cells - same <= 10)
                    ADD_FAILURE() << "cell " << x << "," << y << ": '" << got << "', not '"
                                  << want << "' (symbol " << int(s) << ")";
            }
        EXPECT_EQ(same, cells);
        std::printf("[ read back ] %s: %ld of %ld cells, %ld glyphs read\n", k.what, same, cells,
                    r.glyphs);
    }
}

// ---- the key ----

// The key's lines as pdftotext lays them out, those of threads only.
std::vector<std::string> key_table(const std::string& pdf) {
    std::istringstream in(pdf_reader::page_text(pdf, 2, true));
    std::vector<std::string> lines;
    bool table = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("Symbol") != std::string::npos && line.find("Strands") != std::string::npos)
            table = true;
        else if (line.find("Total:") != std::string::npos)
            table = false;
        else if (table && line.find_first_not_of(' ') != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

TEST(Reading, TheKeyIsATableOfOneThreadALineInTheOrderAsked) {
    // Eight colours: a range's numbers, its named threads, and a free colour, each used a
    // different number of times; one name far longer than its column.
    chart::Chart c = pattern_fixtures::empty_chart(40, 10);
    struct Thread {
        int symbol;
        const char* code;
        const char* name;
        int stitches;
    };
    const Thread threads[] = {
        {3, "Ecru", "Ecru", 30},
        {5, "310", "Black", 70},
        {8, "3865", "Winter White", 20},
        {9, "B5200", "Snow White", 60},
        {12, "Blanc", "White", 10},
        {20, "10", "Tender Green - VY LT, a name longer than most", 50},
        {21, "666", "Bright Red", 80},
        {30, nullptr, nullptr, 40}, // a free colour
    };
    int at = 0;
    for (const Thread& t : threads) {
        for (int n = 0; n < t.stitches; ++n, ++at)
            c.stitches[static_cast<size_t>(at)] = static_cast<uint8_t>(t.symbol);
        if (t.code) c.key[t.symbol] = pattern_fixtures::dmc(t.code, t.name, {200, 100, 50});
    }
    const auto first_words = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            std::istringstream words(l);
            std::string symbol, brand, number;
            words >> symbol >> brand >> number;
            out.push_back(brand == "DMC" ? number : brand); // a free colour: its #rrggbb
        }
        return out;
    };
    struct Order {
        pattern::Key_order order;
        std::vector<std::string> numbers;
    };
    const Order orders[] = {
        {pattern::Key_order::number,
         {"10", "310", "666", "3865", "B5200", "Blanc", "Ecru", "#free"}},
        {pattern::Key_order::symbol,
         {"Ecru", "310", "3865", "B5200", "Blanc", "10", "666", "#free"}},
        {pattern::Key_order::count,
         {"666", "310", "B5200", "10", "#free", "Ecru", "3865", "Blanc"}},
    };
    const chart::Rgb free = chart::symbol_rgb(c, 30);
    char free_colour[8];
    std::snprintf(free_colour, sizeof free_colour, "#%02x%02x%02x", free.r, free.g, free.b);
    for (Order order : orders) {
        std::replace(order.numbers.begin(), order.numbers.end(), std::string("#free"),
                     std::string(free_colour));
        pattern::Options o;
        o.key_order = order.order;
        o.fabric_count = 14;
        const std::string pdf = write_pattern("key_order", c, o);
        const std::vector<std::string> lines = key_table(pdf);
        EXPECT_EQ(first_words(lines), order.numbers);
        // Each line holds every column: symbol, brand, number, name, strands, stitches,
        // skeins; the long name whole on its line.
        for (const std::string& l : lines) {
            const std::regex columns(
                "^\\s*\\S+\\s+(DMC\\s+\\S+\\s+.+|#[0-9a-f]{6})\\s+2\\s+\\d+\\s+1\\s*$");
            EXPECT_TRUE(std::regex_search(l, columns)) << l;
        }
        const std::string text = pdf_reader::page_text(pdf, 2);
        EXPECT_NE(text.find("Tender Green - VY LT, a name longer than most"), std::string::npos)
            << text;
        EXPECT_EQ(text.find("…"), std::string::npos) << text;
    }
}

// ---- the cover ----

TEST(Reading, TheCoverGivesTheFabricToCutAndItsPagesAsTheyAre) {
    struct Case {
        int width, height;
        std::optional<double> fabric;
        pattern::Knitting knitting;
        const char* fabric_line; // nullptr: none
        const char* pages;
    };
    // 140 x 70 at 14 count: 10 x 5 in, 25.4 x 12.7 cm; 3 in and 7.5 cm on every side.
    const Case cases[] = {
        {140, 70, 14.0, pattern::Knitting::none,
         "Fabric to cut: 16.0 × 11.0 in (40.4 × 27.7 cm)", "Key: page 2. Chart: pages 3–5"},
        // At the gauge of 10 stitches per inch: 3 x 2 in.
        {30, 20, std::nullopt, pattern::Knitting::none,
         "Fabric to cut: 9.0 × 8.0 in (22.6 × 20.1 cm)", "Key: page 2. Chart: page 3"},
        {30, 20, std::nullopt, pattern::Knitting::flat, nullptr, "Key: page 2. Chart: page 3"},
    };
    for (const Case& k : cases) {
        chart::Chart c = pattern_fixtures::empty_chart(k.width, k.height);
        std::fill(c.stitches.begin(), c.stitches.end(), 1);
        pattern::Options o;
        o.fabric_count = k.fabric;
        o.knitting = k.knitting;
        const std::string cover = pdf_reader::page_text(write_pattern("cover", c, o), 1);
        if (k.fabric_line) {
            EXPECT_NE(cover.find(k.fabric_line), std::string::npos) << cover;
            EXPECT_NE(cover.find("the finished size and 3 in (7.5 cm) on every side"),
                      std::string::npos);
        } else {
            EXPECT_EQ(cover.find("Fabric to cut"), std::string::npos) << cover;
        }
        EXPECT_NE(cover.find(k.pages), std::string::npos) << cover;
        EXPECT_EQ(cover.find("3–3"), std::string::npos) << cover;
    }
}

// ---- lines and shading on every colour ----

double lightness(uint32_t rgb) {
    const auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear((rgb >> 16) & 255) + 0.7152 * linear((rgb >> 8) & 255) +
                     0.0722 * linear(rgb & 255);
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

TEST(Reading, BoldLinesPageEdgesAndRepeatedRowsShowOnBlackWhiteAndGrey) {
    struct Thread {
        const char* what;
        chart::Thread thread;
    };
    const Thread threads[] = {
        {"DMC 310", pattern_fixtures::dmc("310", "Black", {0, 0, 0})},
        {"DMC Blanc", pattern_fixtures::dmc("Blanc", "White", {252, 251, 248})},
        {"DMC 414", pattern_fixtures::dmc("414", "Steel Gray - DK", {140, 140, 140})},
        {"mid grey", chart::Thread{"", "", "", {128, 128, 128}}},
    };
    // Two pages across and two down at 3 mm on A4 (56 columns and 80 rows a page): the
    // last page repeats two columns and two rows of its neighbours.
    for (const Thread& t : threads) {
        SCOPED_TRACE(t.what);
        chart::Chart c = pattern_fixtures::empty_chart(70, 100);
        std::fill(c.stitches.begin(), c.stitches.end(), 1);
        c.key[1] = t.thread;
        pattern::Options o;
        const pattern::Plan plan = pattern::plan_pages(c, o);
        ASSERT_EQ(plan.tiles.size(), 4u);
        const pattern::Tile& tile = plan.tiles[3];
        ASSERT_EQ(tile.repeat_x, 2);
        ASSERT_EQ(tile.repeat_y, 2);
        const std::string pdf = write_pattern("lines", c, o);
        pdf_reader::Raster page;
        ASSERT_TRUE(pdf_reader::render(pdf, plan.first_chart_page + 3, 200,
                                       test_support::make_temp_dir("reading_lines") + "/page",
                                       &page));
        const double cw = plan.cell.width, ch = plan.cell.height;
        const double left = plan.grid_left_pt, top = plan.grid_top_pt;
        // A point near a cell's top left corner, clear of its symbol and of the lines.
        const auto corner = [&](int col, int row) {
            return lightness(page.at(left + (col + 0.25) * cw, top + (row + 0.25) * ch));
        };
        const double own = corner(5, 5);
        // The most a line changes the lightness across it, looked at down a cell's side.
        const auto across_column_line = [&](int b, int row) {
            const double x = left + b * cw, y = top + (row + 0.5) * ch;
            double most = 0;
            for (double dx = -1.5; dx <= 1.5; dx += 0.1)
                most = std::max(most, std::abs(lightness(page.at(x + dx, y)) - own));
            return most;
        };
        const auto across_row_line = [&](int b, int col) {
            const double x = left + (col + 0.5) * cw, y = top + b * ch;
            double most = 0;
            for (double dy = -1.5; dy <= 1.5; dy += 0.1)
                most = std::max(most, std::abs(lightness(page.at(x, y + dy)) - own));
            return most;
        };
        // Column 60 of the chart is a bold line: the tile starts at its column x0.
        const int ten = 60 - tile.x0;
        ASSERT_GT(ten, tile.repeat_x);
        const double ten_line = across_column_line(ten, 10);
        const double ten_row = across_row_line(90 - tile.y0, 10);
        // The page's edges: its first row and column (repeated), its last (the chart's).
        const double edge_left = across_column_line(0, 10), edge_top = across_row_line(0, 10);
        const double shaded = std::abs(corner(0, 10) - own), shaded_row = std::abs(corner(10, 0) - own);
        std::printf("[ contrast ] %s: lightness %.0f; ten-lines %.0f and %.0f, page edges %.0f "
                    "and %.0f, repeated column %.0f and row %.0f (CIE L* differences)\n",
                    t.what, own, ten_line, ten_row, edge_left, edge_top, shaded, shaded_row);
        EXPECT_GE(ten_line, 40);
        EXPECT_GE(ten_row, 40);
        EXPECT_GE(edge_left, 40);
        EXPECT_GE(edge_top, 40);
        EXPECT_GE(shaded, 20);
        EXPECT_GE(shaded_row, 20);
    }
}

} // namespace
