// The converter's command line: what each entry accepts and what it refuses.
#include "convert/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "import/threads.h"

namespace {

using convert::Options;
using convert::Usage_error;

// Takes only the arguments after the program name. The result holds either alternative, so a test
// asserts which one before std::get, which throws on the wrong one.
std::variant<Options, Usage_error> parse(std::vector<const char*> args) {
    return convert::parse_options(args);
}

TEST(Options, DefaultsAndOperands) {
    auto r = parse({"in.jpg", "out.cht"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    const Options& o = std::get<Options>(r);
    EXPECT_EQ(o.input, "in.jpg");
    EXPECT_EQ(o.output, "out.cht");
    EXPECT_EQ(o.reduce.colours, 12);
    EXPECT_EQ(o.reduce.clean, 2);
    ASSERT_TRUE(o.reduce.threads);
    EXPECT_EQ(o.reduce.threads->id, "dmc");
    EXPECT_FALSE(o.reduce.dither);
    EXPECT_EQ(o.size.gauge, (chart::Gauge{10, 10}));
}

// The defaults that follow from other options, each case the options and what they settle.
TEST(Options, DefaultsFollowTheOtherOptions) {
    struct Case {
        std::vector<const char*> args;
        const char* threads; // "" free colours
        chart::Gauge gauge;
        int clean;
    };
    const Case cases[] = {
        {{}, "dmc", {10, 10}, 2},
        {{"--knitting", "flat"}, "", {10, 10}, 2}, // yarn: free colours
        {{"--knitting", "round", "--threads", "anchor"}, "anchor", {10, 10}, 2},
        {{"--knitting", "none"}, "dmc", {10, 10}, 2},
        {{"--knitting", "flat", "--only", "mine.txt"}, "dmc", {10, 10}, 2}, // owned threads
        {{"--threads", "none"}, "", {10, 10}, 2},
        {{"--fabric", "14"}, "dmc", {14, 14}, 2},                     // sizes follow the fabric
        {{"--fabric", "18", "--gauge", "11,12"}, "dmc", {11, 12}, 2}, // the gauge sets the cells
        {{"--gauge", "11,12", "--fabric", "18"}, "dmc", {11, 12}, 2}, // in either order
        {{"--gauge", "22,30/4in"}, "dmc", {5.5f, 7.5f}, 2},           // a knitter's swatch
        {{"--gauge=22,30/10cm"}, "dmc", {22 / (10 / 2.54f), 30 / (10 / 2.54f)}, 2},
        {{"--gauge", "55,75/100mm"}, "dmc", {55 / (100 / 25.4f), 75 / (100 / 25.4f)}, 2},
        {{"--dither", "fs"}, "dmc", {10, 10}, 1},                 // dithering is not cleaned
        {{"--dither", "fs", "--clean", "3"}, "dmc", {10, 10}, 3}, // unless asked
        {{"--clean", "3", "--dither", "fs"}, "dmc", {10, 10}, 3},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = c.args;
        args.push_back("a.png");
        args.push_back("b.cht");
        auto r = parse(args);
        ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<Usage_error>(r).text;
        const Options& o = std::get<Options>(r);
        SCOPED_TRACE(c.args.empty() ? "no options" : c.args[0]);
        EXPECT_EQ(o.reduce.threads ? std::string(o.reduce.threads->id) : "", c.threads);
        EXPECT_NEAR(o.size.gauge.stitches_per_inch, c.gauge.stitches_per_inch, 1e-4);
        EXPECT_NEAR(o.size.gauge.rows_per_inch, c.gauge.rows_per_inch, 1e-4);
        EXPECT_EQ(o.reduce.gauge, o.size.gauge);
        EXPECT_EQ(o.reduce.clean, c.clean);
    }
}

TEST(Options, EveryOptionInBothSpellings) {
    // Mixes the two spellings, "--name value" and "--name=value", in one command line, so a value
    // taken from the wrong argument would also upset the operands at the end.
    auto r = parse({"--stitches", "120", "--gauge=14,16.5", "--colours=30", "--threads", "DMC",
                    "--dither", "fs", "--clean=4", "--empty", "#FfFf00", "a.png", "b.csv"});
    // The streamed text is evaluated only when the assertion fails, and the variant then holds the
    // Usage_error, so this std::get does not throw on success.
    ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<Usage_error>(r).text;
    const Options& o = std::get<Options>(r);
    EXPECT_EQ(o.size.stitches, 120);
    EXPECT_EQ(o.size.gauge, (chart::Gauge{14, 16.5f}));
    // One --gauge fills two fields: the size calculation and the colour reduction must work with
    // the same stitch shape.
    EXPECT_EQ(o.reduce.gauge, o.size.gauge);
    EXPECT_EQ(o.reduce.colours, 30);
    ASSERT_TRUE(o.reduce.threads);
    EXPECT_EQ(o.reduce.threads->brand, "DMC");
    EXPECT_TRUE(o.reduce.dither);
    EXPECT_EQ(o.reduce.clean, 4);
    // Hex digits count in either case: Ff, Ff, 00 gives 255, 255, 0.
    EXPECT_EQ(o.reduce.empty, (chart::Rgb{255, 255, 0}));
    auto colors = parse({"--colors", "5", "a.png", "b.png"});
    ASSERT_TRUE(std::holds_alternative<Options>(colors));
    EXPECT_EQ(std::get<Options>(colors).reduce.colours, 5);
}

TEST(Options, Lengths) {
    struct Case {
        const char* text;
        double inches; // 0: refused
    };
    // A length is a positive number directly followed by in, cm or mm, in either case. 19cm and
    // 190mm both give 19 / 2.54, about 7.48 inches; a missing unit, a missing number or a space
    // between them is refused.
    const Case cases[] = {{"7.5in", 7.5}, {"19cm", 19 / 2.54}, {"190mm", 19 / 2.54},
                          {"10IN", 10},   {"7.5", 0},          {"in", 0},
                          {"-3cm", 0},    {"3 cm", 0},         {"3ft", 0}};
    for (const Case& c : cases) {
        auto v = convert::length_inches(c.text);
        if (c.inches == 0) {
            // A refusal may be an empty result or a value not above zero; either passes here, so
            // "-3cm" may parse as a number and still count as refused.
            EXPECT_FALSE(v && *v > 0) << c.text;
        } else {
            ASSERT_TRUE(v) << c.text;
            EXPECT_NEAR(*v, c.inches, 1e-9) << c.text;
        }
    }
    auto r = parse({"--width", "7.5in", "--height=10cm", "a.png", "b.cht"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    EXPECT_EQ(std::get<Options>(r).size.width_inches, 7.5);
}

struct Bad_case {
    std::vector<const char*> args;
    // Usually the option as typed, without its value; "usage" for a wrong number of operands, or
    // the output path when its extension names no known kind.
    std::string name; // what the message names
};

TEST(Options, RefusedWithTheOptionNamed) {
    const Bad_case cases[] = {
        {{"--stitches", "0", "a", "b.cht"}, "--stitches"},
        {{"--stitches", "641", "a", "b.cht"}, "--stitches"},
        {{"--stitches", "12x", "a", "b.cht"}, "--stitches"},
        {{"--rows", "481", "a", "b.cht"}, "--rows"},
        {{"--colours", "254", "a", "b.cht"}, "--colours"},
        {{"--colours", "0", "a", "b.cht"}, "--colours"},
        {{"--gauge", "0,10", "a", "b.cht"}, "--gauge"},
        {{"--gauge", "10", "a", "b.cht"}, "--gauge"},
        {{"--gauge", "10,x", "a", "b.cht"}, "--gauge"},
        {{"--gauge", "22,30/4", "a", "b.cht"}, "--gauge"},
        {{"--gauge", "22,30/0in", "a", "b.cht"}, "--gauge"},
        {{"--gauge", "2,30/4in", "a", "b.cht"}, "--gauge"}, // half a stitch an inch
        {{"--gauge", "22/4in,30", "a", "b.cht"}, "--gauge"},
        {{"--only", "", "a", "b.cht"}, "--only"},
        {{"--only", "mine.txt", "--threads", "none", "a", "b.cht"}, "--only"},
        {{"--threads", "cotton", "a", "b.cht"}, "--threads"},
        {{"--dither", "ordered", "a", "b.cht"}, "--dither"},
        {{"--clean", "0", "a", "b.cht"}, "--clean"},
        {{"--empty", "white", "a", "b.cht"}, "--empty"},
        {{"--empty", "#12345", "a", "b.cht"}, "--empty"},
        {{"--width", "7.5", "a", "b.cht"}, "--width"},
        {{"--stitches", "10", "--width", "2in", "a", "b.cht"}, "--width"},
        {{"--frobnicate", "a", "b.cht"}, "--frobnicate"},
        {{"-s", "10", "a", "b.cht"}, "-s"},
        {{"--help=yes"}, "--help"},
        {{"a", "b.cht", "--stitches"}, "--stitches"},
        {{"a"}, "usage"},
        {{"a", "b", "c"}, "usage"},
        {{}, "usage"},
        {{"a", "b.jpg"}, "b.jpg"},
        {{"a", "noext"}, "noext"},
    };
    for (const Bad_case& c : cases) {
        auto r = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<Usage_error>(r)) << c.name;
        const Usage_error& e = std::get<Usage_error>(r);
        EXPECT_EQ(e.name, c.name);
        EXPECT_FALSE(e.text.empty());
        EXPECT_EQ(e.text.find('\n'), std::string::npos);
    }
}

TEST(Options, HelpAndVersionNeedNoOperands) {
    auto h = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<Options>(h));
    EXPECT_TRUE(std::get<Options>(h).help);
    auto v = parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<Options>(v));
    EXPECT_TRUE(std::get<Options>(v).version);
    std::string text = convert::help_text();
    for (const auto& entry : convert::option_table())
        EXPECT_NE(text.find("--" + std::string(entry.name)), std::string::npos) << entry.name;
    EXPECT_NE(text.find("PNG, JPEG, WebP, TIFF, HEIF/HEIC, AVIF and GIF"), std::string::npos);
}

TEST(Options, OutputKindByExtension) {
    using K = convert::Output_kind;
    EXPECT_EQ(convert::output_kind("x/y.CHT"), K::chart);
    EXPECT_EQ(convert::output_kind("y.gif"), K::picture);
    EXPECT_EQ(convert::output_kind("y.png"), K::png);
    EXPECT_EQ(convert::output_kind("y.csv"), K::csv);
    EXPECT_EQ(convert::output_kind("y.pdf"), K::pdf);
    // Only the last path component counts, so a dot in a directory name gives no extension, and
    // neither does a name that merely starts with a dot.
    EXPECT_FALSE(convert::output_kind("dir.cht/y"));
    EXPECT_FALSE(convert::output_kind(".cht"));
}

// ---- the thread ranges, listed in one place ----

// The ranges --threads takes come from the range tables; the help, the manual page, the
// README and the program's THREADS menu must list the same ones, in the same order.
std::vector<std::string> range_ids() {
    std::vector<std::string> ids;
    for (const import::Thread_range& r : import::thread_ranges())
        ids.emplace_back(r.id);
    return ids;
}

std::string source_file(const std::string& name) {
    std::ifstream in(std::string(GIFCHT_SOURCE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ThreadRanges, TheHelpTheManualPageTheReadmeAndTheMenuListTheSameRanges) {
    std::vector<std::string> with_none = range_ids();
    with_none.push_back("none");
    ASSERT_GE(with_none.size(), 2u);

    // The help: "--threads RANGE  dmc (default), anchor, madeira or none (...)".
    EXPECT_EQ(convert::thread_range_choices(false), [&] {
        std::string s;
        for (size_t i = 0; i < with_none.size(); ++i)
            s += (i == 0 ? "" : i + 1 < with_none.size() ? ", " : " or ") + with_none[i];
        return s;
    }());
    EXPECT_NE(convert::help_text().find(convert::thread_range_choices(true)), std::string::npos);

    // The manual page: the words set in bold in the paragraph of --threads, before the
    // defaults are told ("The default is").
    const std::string man = source_file("docs/gifcht-convert.1");
    const size_t start = man.find(".BI \\-\\-threads");
    ASSERT_NE(start, std::string::npos);
    const std::string paragraph = man.substr(start, man.find("The default", start) - start);
    std::vector<std::string> bold;
    std::istringstream lines(paragraph);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string macro, word;
        if (words >> macro >> word && (macro == ".B" || macro == ".BR")) bold.push_back(word);
    }
    EXPECT_EQ(bold, with_none);

    // The README: "`--threads dmc|anchor|madeira|none`".
    const std::string readme = source_file("README.md");
    const size_t at = readme.find("`--threads ");
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + std::string("`--threads ").size();
    std::vector<std::string> listed;
    std::istringstream choices(readme.substr(from, readme.find('`', from) - from));
    for (std::string id; std::getline(choices, id, '|');)
        listed.push_back(id);
    EXPECT_EQ(listed, with_none);

    // The program's THREADS menu: the brands in capitals, then free colours.
    std::vector<std::string> rows;
    std::istringstream menu(source_file("data/threads.mnu"));
    for (std::string row; std::getline(menu, row);)
        if (!row.empty()) rows.push_back(row.substr(0, row.find('$')));
    std::vector<std::string> brands;
    for (const import::Thread_range& r : import::thread_ranges()) {
        std::string b(r.brand);
        for (char& c : b)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        brands.push_back(b);
    }
    brands.push_back("FREE COLOURS");
    EXPECT_EQ(rows, brands);
}

} // namespace
