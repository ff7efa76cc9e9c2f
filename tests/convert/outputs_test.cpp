// The stitch picture and the key file of a small chart typed in here, read back by libvips
// and compared field by field.
#include "convert/outputs.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <sstream>

#include "import/picture.h"

namespace {

// 3 x 2: two DMC threads, one free colour, one symbol without a key, one empty stitch.
chart::Chart small_chart() {
    chart::Chart c;
    c.width = 3, c.height = 2;
    // Row by row from the top: 56 47 0, then 56 12 30. Symbol 56 comes twice and 0 is the empty
    // stitch, so five of the six cells are stitched.
    c.stitches = {56, 47, 0, 56, 12, 30};
    // Screen colours run from 1 to 14 and start again, so a symbol without a key has a colour too.
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        c.symbol_colors[k] = static_cast<uint8_t>(1 + (k - 1) % 14);
    c.key[56] = chart::Thread{"DMC", "310", "Black", {0, 0, 0}};
    c.key[47] = chart::Thread{"DMC", "3865", "Winter White, Soft", {249, 247, 241}};
    c.key[12] = chart::Thread{"", "", "", {18, 52, 86}};
    c.symbol_colors[30] = 4; // no key: screen colour of entry 4 (EGA 4, red)
    return c;
}

TEST(PngOutput, OnePixelPerStitchInItsKeyColour) {
    import::start_vips("test");
    // Has to outlive the image: libvips reads from this memory without copying it, and decodes
    // only when pixels are asked for.
    auto bytes = convert::png_bytes(small_chart());
    vips::VImage png = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "");
    ASSERT_EQ(png.width(), 3);
    ASSERT_EQ(png.height(), 2);
    ASSERT_EQ(png.bands(), 4);
    auto px = [&](int x, int y) { return png(x, y); };
    EXPECT_EQ(px(0, 0), (std::vector<double>{0, 0, 0, 255}));
    EXPECT_EQ(px(1, 0), (std::vector<double>{249, 247, 241, 255}));
    // Only the alpha is checked, so the colour under an empty stitch is left open.
    EXPECT_EQ(px(2, 0)[3], 0) << "empty: fully transparent";
    EXPECT_EQ(px(1, 1), (std::vector<double>{18, 52, 86, 255}));
    EXPECT_EQ(px(2, 1), (std::vector<double>{170, 0, 0, 255})) << "screen colour";
}

TEST(CsvOutput, HeaderAndOneLinePerSymbolUsed) {
    std::string csv = convert::csv_text(small_chart());
    std::istringstream lines(csv);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    // Among equal counts the index decides: 12, 30, 47. A comma inside a field puts it in quotes,
    // be it the symbol of 12 or the name of 47, and a single stitch still takes a whole skein.
    const std::vector<std::string> want = {
        "symbol,index,brand,code,name,rgb,stitches,strands,skeins",
        "X,56,DMC,310,Black,#000000,2,2,1",
        "\",\",12,,,,#123456,1,2,1", // most stitches first, then by index
        ">,30,,,,#aa0000,1,2,1",
        "O,47,DMC,3865,\"Winter White, Soft\",#f9f7f1,1,2,1",
    };
    EXPECT_EQ(got, want);
}

TEST(CsvOutput, StrandsAndSkeinsAtTheFabricCountOrMetresOfYarn) {
    // 6000 stitches of one thread: at 14 count and two strands a skein gives about 2500.
    chart::Chart c = chart::blank_chart(100, 60);
    std::fill(c.stitches.begin(), c.stitches.end(), 1);
    c.key[1] = chart::Thread{"DMC", "3865", "Winter White", {249, 247, 241}};
    struct Case {
        const char* what;
        void (*set)(chart::Chart&);
        const char* header_end;
        const char* line_end;
    };
    // Skeins round up. At 14 count 6000 / 2500 = 2.4 gives 3; three strands use half as much
    // again, 3.6, so 4; one strand uses half, 1.2, so 2. Knitting leaves the strands empty, and
    // without a yarn length the last field too.
    const Case cases[] = {
        {"at the gauge of 10", [](chart::Chart&) {}, "strands,skeins", ",6000,2,4"},
        {"on 14-count", [](chart::Chart& k) { k.pattern.fabric_count = 14; }, "strands,skeins",
         ",6000,2,3"},
        {"three strands", [](chart::Chart& k) { k.pattern.fabric_count = 14, k.pattern.strands = 3; },
         "strands,skeins", ",6000,3,4"},
        {"the thread's own strands",
         [](chart::Chart& k) { k.pattern.fabric_count = 14, k.extras.strands[1] = 1; },
         "strands,skeins", ",6000,1,2"},
        {"knitting with yarn",
         [](chart::Chart& k) {
             k.pattern.knitting = chart::Knitting::flat, k.pattern.yarn_per_stitch_cm = 1.5;
         },
         "strands,yarn_m", ",6000,,99.0"}, // 6000 x 1.5 cm and a tenth to spare
        {"knitting without", [](chart::Chart& k) { k.pattern.knitting = chart::Knitting::round; },
         "strands,skeins", ",6000,,"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from the plain chart, so no setting carries over to the next.
        chart::Chart made = c;
        k.set(made);
        const std::string csv = convert::csv_text(made);
        const std::string header = csv.substr(0, csv.find('\n'));
        // The text is header, newline, one line, newline: + 1 skips the first newline, and - 2
        // leaves out both. This needs a chart with a single symbol.
        const std::string line = csv.substr(header.size() + 1, csv.size() - header.size() - 2);
        EXPECT_TRUE(header.ends_with(k.header_end)) << header;
        EXPECT_TRUE(line.ends_with(k.line_end)) << line;
    }
}

TEST(CsvOutput, CountsAddUpToTheStitches) {
    chart::Chart c = small_chart();
    auto counts = convert::stitch_counts(c);
    // Index 0 counts the empty stitches and the sum below starts at 1, so 1 + 5 covers all 3 x 2
    // cells.
    EXPECT_EQ(counts[0], 1);
    long sum = 0;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        sum += counts[k];
    EXPECT_EQ(sum, 5);
}

} // namespace
