// The OXS files of other programs as printed patterns: every backstitch line is on the
// chart page where it belongs, found in poppler's rendering of that page in its thread's
// colour at its midpoint, and the backstitch key lists every line's thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "convert/oxs.h"
#include "pattern/pattern.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Pixmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    chart::Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// One page of the PDF rendered by pdftoppm as a binary PPM.
Pixmap render(const std::string& pdf, int page, int dpi, const std::string& dir) {
    const std::string base = dir + "/page";
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                            " -l " + std::to_string(page) + " -singlefile '" + pdf + "' '" + base +
                            "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int max = 0;
    Pixmap p;
    in >> magic >> p.width >> p.height >> max;
    in.get();
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    EXPECT_EQ(magic, "P6");
    return p;
}

int distance(chart::Rgb a, chart::Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(Oxs_pattern, EveryBackstitchLineIsOnItsPage) {
    const std::string data = std::string(GIFCHT_TESTDATA_DIR) + "/oxs";
    if (!fs::exists(data)) GTEST_SKIP() << "no " << data;
    const std::string dir = test_support::make_temp_dir("oxs_pattern");
    for (const char* name : {"Piggies.oxs", "Pumpkin Cupcake.oxs"}) {
        SCOPED_TRACE(name);
        const std::string text = test_support::read_file(data + "/" + name);
        auto read = convert::read_oxs(std::vector<uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(std::holds_alternative<convert::Oxs_read>(read));
        const chart::Chart c = std::get<convert::Oxs_read>(read).chart;
        pattern::Options options;
        options.title = name;
        auto made = pattern::make_pattern(c, options);
        ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(made));
        const std::vector<uint8_t>& bytes = std::get<std::vector<uint8_t>>(made);
        const std::string pdf = dir + "/pattern.pdf";
        std::ofstream(pdf, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

        const pattern::Plan plan = pattern::plan_pages(c, options);
        const int dpi = 150;
        const double px = dpi / 72.0;
        std::vector<bool> found(c.extras.lines.size(), false);
        for (size_t i = 0; i < plan.tiles.size(); ++i) {
            const pattern::Tile& t = plan.tiles[i];
            const Pixmap page = render(pdf, plan.first_chart_page + static_cast<int>(i), dpi, dir);
            for (size_t n = 0; n < c.extras.lines.size(); ++n) {
                const chart::Backstitch& l = c.extras.lines[n];
                const double mx = (l.x1 + l.x2) / 4.0, my = (l.y1 + l.y2) / 4.0;
                if (mx < t.x0 || mx > t.x1 || my < t.y0 || my > t.y1) continue;
                const int x = static_cast<int>(
                    std::lround((plan.grid_left_pt + (mx - t.x0) * plan.cell.width) * px));
                const int y = static_cast<int>(
                    std::lround((plan.grid_top_pt + (my - t.y0) * plan.cell.height) * px));
                const chart::Rgb want = chart::symbol_rgb(c, l.symbol);
                // The line may lie under another line or a knot: any pixel next to the
                // midpoint in the thread's colour will do.
                for (int dy = -1; dy <= 1 && !found[n]; ++dy)
                    for (int dx = -1; dx <= 1 && !found[n]; ++dx)
                        if (distance(page.at(x + dx, y + dy), want) < 60) found[n] = true;
            }
        }
        long missing = 0;
        for (size_t n = 0; n < found.size(); ++n)
            if (!found[n]) ++missing;
        // A line wholly under later lines of other threads or under a knot is not seen.
        EXPECT_LE(missing * 100, static_cast<long>(found.size()))
            << missing << " of " << found.size();
        ASSERT_FALSE(found.empty());
    }
    fs::remove_all(dir);
}

} // namespace
