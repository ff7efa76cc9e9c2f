// Printer output, checked from the outside: the stream is parsed by an ESC/P
// reader of the tests' own into a dot raster, and the raster is compared square
// by square with the chart and the glyph file.
#include "print/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escp_reader.h"
#include "menus/help.h"
#include "print/initprt.h"
#include "print/printit.h"
#include "print_fixture.h"
#include "support/test_support.h"

using namespace print_test;

namespace {

constexpr int DOT_PITCH_216 = 3; // 72 dots per inch down the page

struct Expected_job {
    int i0, i1, j0, j1; // the print area in grid numbers
    int V, H;
    int S; // stitch columns per strip
    std::vector<int> symbols;
};

// Walks the raster strip by strip and checks every dot of every strip against
// the chart: the top border, each square's glyph inside its ruling, the ruling
// rows, the legend. Every struck dot must be accounted for, struck once.
class Strip_checker {
  public:
    Strip_checker(const escp::Page& page, const Expected_job& job) : page_(page), job_(job) {}

    void check_all() {
        int row = 0;
        for (int first = job_.i0; first <= job_.i1; first += job_.S) {
            int last = std::min(first + job_.S - 1, job_.i1);
            row = next_struck_row(row);
            SCOPED_TRACE("strip from column " + std::to_string(first));
            ASSERT_GE(row, 0) << "strip missing";
            row = check_strip(row, first, last);
            ++strips_;
        }
        EXPECT_EQ(next_struck_row(row), -1) << "dots below the last strip";
        EXPECT_EQ(checked_dots_, page_.total_dots()) << "dots outside the strips";
    }
    int strips() const { return strips_; }
    std::vector<int> strip_columns;

  private:
    int next_struck_row(int from) const {
        for (int r = std::max(from, 0); r < page_.height(); ++r)
            for (int c = 0; c < page_.width(); ++c)
                if (page_.dot(r, c)) return r;
        return -1;
    }
    void expect_row(int r, int width, auto expected, const char* what) {
        int wrong = 0;
        for (int x = 0; x < std::max(width, page_.width()); ++x) {
            bool want = x < width && expected(x);
            int got = r < page_.height() && x < page_.width() ? page_.dots[r][x] : 0;
            if (got > 1) ++wrong;
            if ((got != 0) != want) ++wrong;
            checked_dots_ += got;
        }
        EXPECT_EQ(wrong, 0) << what << " at dot row " << r;
    }
    // Returns the first row after the strip's legend.
    int check_strip(int r0, int first, int last) {
        int C = last - first + 1, V = job_.V, H = job_.H;
        int N = C * 9 * V + 1;
        strip_columns.push_back(C);
        expect_row(
            r0, N, [](int) { return true; }, "top border");
        const auto& glyph_table = default_glyphs();
        for (int j = job_.j0; j <= job_.j1; ++j) {
            Find_row(j);
            std::vector<int> stitches(this_row + first, this_row + last + 1);
            for (int b = 0; b < H; ++b) {
                int base = r0 + ((j - job_.j0) * H + b) * 9;
                for (int gr = 0; gr < 8; ++gr)
                    expect_row(
                        base + 1 + gr, N,
                        [&](int x) {
                            if (x == 0) return true;
                            int q = (x - 1) / 9, within = (x - 1) % 9;
                            if (within == 8) return q % V == V - 1;
                            uint8_t col =
                                glyphs::printed_column(glyph_table, stitches[q / V], within);
                            return (col & (128 >> gr)) != 0;
                        },
                        "glyph row");
                bool full = b == H - 1;
                expect_row(
                    base + 9, N, [&](int x) { return full || x % (9 * V) == 0; },
                    full ? "full ruling" : "crossing dots");
            }
        }
        int legend_top = r0 + (job_.j1 - job_.j0 + 1) * H * 9 + 24;
        int L = std::max(1, N / 63);
        int lines = (static_cast<int>(job_.symbols.size()) + L - 1) / L;
        for (int line = 0; line < lines; ++line) {
            int top = legend_top + 8 * line;
            for (int gr = 0; gr < 8; ++gr)
                expect_row(
                    top + gr, 63 * L,
                    [&](int x) {
                        size_t entry = line * L + x / 63;
                        if (x % 63 >= 8 || entry >= job_.symbols.size()) return false;
                        uint8_t col =
                            glyphs::printed_column(glyph_table, job_.symbols[entry], x % 63);
                        return (col & (128 >> gr)) != 0;
                    },
                    "legend");
        }
        return legend_top + 8 * lines;
    }

    const escp::Page& page_;
    Expected_job job_;
    long checked_dots_ = 0;
    int strips_ = 0;
};

class Printer_output : public Print_fixture {
  protected:
    // Prints area i0..i1 x j0..j1 to the printer with an Enter ready for every
    // message 39.
    escp::Page print_area(int i0, int i1, int j0, int j1, int enters) {
        set_window(i0, i1, j0, j1);
        std::string script;
        for (int n = 0; n < enters; ++n)
            script += "key Enter\n";
        platform_testing::load_script(script);
        bytes = printed([] { Print_it(4); });
        escp::Page page = escp::read(bytes, DOT_PITCH_216);
        EXPECT_TRUE(page.errors.empty()) << page.errors.front();
        return page;
    }
    // A chart whose stitches differ from their neighbours: index from position.
    void fill_chart(int i0, int i1, int j0, int j1) {
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                put_stitch(i, j, 1 + (i * 7 + j * 3) % 40);
    }
    std::vector<int> used(int i0, int i1, int j0, int j1) {
        std::vector<bool> seen(256);
        for (int j = j0; j <= j1; ++j) {
            Find_row(j);
            for (int i = i0; i <= i1; ++i)
                seen[this_row[i]] = true;
        }
        std::vector<int> out;
        for (int z = 1; z < 255; ++z)
            if (seen[z]) out.push_back(z);
        return out;
    }
    void check(const escp::Page& page, int i0, int i1, int j0, int j1, int S,
               std::vector<int> expected_columns) {
        Expected_job job{
            i0, i1, j0, j1, Vertical_step_size, Horizontal_step_size, S, used(i0, i1, j0, j1)};
        Strip_checker checker(page, job);
        checker.check_all();
        EXPECT_EQ(checker.strip_columns, expected_columns);
    }
    std::vector<uint8_t> bytes;
};

} // namespace

TEST_F(Printer_output, OneStripFramedByResets) {
    fill_chart(300, 309, 200, 203);
    escp::Page page = print_area(300, 309, 200, 203, 1);
    check(page, 300, 309, 200, 203, 106, {10});
    // Reset twice at the start, once at the end, each ESC @ LF.
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<uint8_t>{27, '@', 10, 27, '@', 10}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()),
              (std::vector<uint8_t>{27, '@', 10}));
    EXPECT_EQ(page.resets, 3);
    // Every graphics line is 9 V C + 1 columns in the density's command, "L".
    for (const auto& run : page.runs) {
        EXPECT_EQ(run.command, 'L');
        bool legend_or_grid = run.columns.size() == 63u || run.columns.size() == 91u;
        EXPECT_TRUE(legend_or_grid) << run.columns.size();
    }
}

TEST_F(Printer_output, SeventySquaresAtVThreeGiveFourStrips) {
    // 90 dots per inch across 7 inches: 630 / 9 = 70 squares, 23 stitches of 3 a
    // strip.
    Print_densities[1] = 90;
    page_width = 7.0f;
    Vertical_step_size = 3;
    ASSERT_EQ(printer_max_squares(), 70);
    fill_chart(100, 169, 10, 11);
    escp::Page page = print_area(100, 169, 10, 11, 4);
    check(page, 100, 169, 10, 11, 23, {23, 23, 23, 1});
}

TEST_F(Printer_output, HTwoPrintsTwoLinesPerRowWithCrossingDotsBetween) {
    // With V = 2 as well, the crossing dots stand only at the stitches' own grid lines.
    Horizontal_step_size = 2;
    Vertical_step_size = 2;
    fill_chart(50, 55, 300, 302);
    escp::Page page = print_area(50, 55, 300, 302, 1);
    check(page, 50, 55, 300, 302, 53, {6});
}

TEST_F(Printer_output, ColourWithoutGlyphPrintsBlankInsideTheRuling) {
    // The glyph file has glyphs for 1..253 only; 254 has none.
    put_stitch(10, 10, 254);
    put_stitch(11, 10, 5);
    escp::Page page = print_area(10, 11, 10, 10, 1);
    check(page, 10, 11, 10, 10, 106, {2});
}

TEST_F(Printer_output, SixSymbolsInALegendOfFourPerLine) {
    // 4 entries of 63 columns need N of 252..314: 28 to 34 stitches.
    for (int i = 0; i < 30; ++i)
        put_stitch(200 + i, 50, 1 + i % 6);
    escp::Page page = print_area(200, 229, 50, 50, 1);
    check(page, 200, 229, 50, 50, 106, {30});
    int legend_runs = 0;
    for (const auto& run : page.runs)
        if (run.columns.size() == 252u) ++legend_runs;
    EXPECT_EQ(legend_runs, 2);
}

TEST_F(Printer_output, EscAtTheFirstStitchFinishesTheLineThenResets) {
    fill_chart(0, 19, 0, 4);
    set_window(0, 19, 0, 4);
    platform_testing::load_script("key Enter\n! key Esc\n");
    bytes = printed([] { Print_it(4); });
    escp::Page page = escp::read(bytes, DOT_PITCH_216);
    ASSERT_TRUE(page.errors.empty()) << page.errors.front();
    // The top border and the first graphics line, complete, then only a reset.
    ASSERT_EQ(page.runs.size(), 2u);
    EXPECT_EQ(page.runs[1].columns.size(), 20u * 9 + 1);
    EXPECT_EQ(page.runs[1].columns.back(), 255);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<uint8_t>{10, 27, '@', 10}));
}

TEST_F(Printer_output, SettingsThatCannotPrintAreRefused) {
    struct Case {
        const char* what;
        void (*set)();
        int message;
    } cases[] = {
        {"no printer", [] { This_Density = -9; }, 40},
        {"zero pins", [] { pins = 0; }, 46},
        {"zero pins per inch", [] { pins_per_inch = 0; }, 46},
        {"zero density", [] { Print_densities[1] = 0; }, 46},
        {"zero width", [] { page_width = 0.0f; }, 46},
        {"256 squares", [] { page_width = 19.2f; }, 46},
        // Values no printer has: refused without overflowing on the way.
        {"pins beyond an int's 216ths", [] { pins = 0x7FFFFFFF; }, 46},
        {"a page wider than a long", [] { page_width = 3e38f; }, 46},
        {"a density and a page of no end",
         [] {
             Print_densities[1] = 0x7FFFFFFF;
             page_width = __builtin_inff();
         },
         46},
        {"a stitch wider than the page", [] { Vertical_step_size = 107; }, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nine_pin_printer();
        Vertical_step_size = 1;
        c.set();
        EXPECT_EQ(printer_settings_problem(), c.message);
    }
    nine_pin_printer();
    page_width = 19.1f; // 254 squares still print
    EXPECT_EQ(printer_settings_problem(), 0);
}

TEST_F(Printer_output, RefusedSettingsPrintNothing) {
    put_stitch(5, 5, 3);
    pins = 0;
    set_window(5, 5, 5, 5);
    platform_testing::load_script("key Enter\n");
    std::vector<uint8_t> out = printed([] { Print_it(4); });
    EXPECT_TRUE(out.empty());
}

TEST_F(Printer_output, APrinterThatCannotBeReachedIsSaidSo) {
    // The screen while message 48 waits, shown on its own for comparison.
    const std::string dir = test_support::make_temp_dir("no_printer");
    platform_testing::load_script("shot " + dir + "/expected.png\nkey Enter\n");
    Error_message(48, 0);
    put_stitch(5, 5, 3);
    set_window(5, 5, 5, 5);
    platform_testing::set_printer_path(dir + "/no such directory/printer.prn");
    platform_testing::load_script("shot " + dir + "/shown.png\nkey Enter\n");
    Print_it(4);
    platform_testing::set_printer_path(printer_file());
    test_support::Picture expected, shown;
    ASSERT_TRUE(test_support::read_png(dir + "/expected.png", &expected));
    ASSERT_TRUE(test_support::read_png(dir + "/shown.png", &shown));
    EXPECT_EQ(shown.rgb, expected.rgb) << "message 48 is shown instead of the printer-ready one";
}
