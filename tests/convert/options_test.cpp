// The converter's command line: what each entry accepts and what it refuses.
#include "convert/options.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(o.reduce.threads);
    EXPECT_FALSE(o.reduce.dither);
    EXPECT_EQ(o.size.gauge, (chart::Gauge{10, 10}));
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
    // Each row has one reason to fail, because the error carries a single name. 641, 481 and 254
    // test the upper limits and 12x the trailing characters. --width is refused beside --stitches,
    // and --help because it takes no value.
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
    // Ties the help to the option table: an entry added there without a line in the help text
    // fails here. Table names are stored without the leading dashes.
    for (const auto& entry : convert::option_table())
        EXPECT_NE(text.find("--" + std::string(entry.name)), std::string::npos) << entry.name;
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

} // namespace
